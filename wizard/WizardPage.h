// The wizard window's current page. Pages only ever move forward.
#pragma once

#include <cstdint>

enum WizardPage : int32_t {
    PAGE_LICENSE = 0,        // the welcome page
    PAGE_SEARCH_DEVICE = 1,
    PAGE_UPDATE_INFO = 2,    // only without direct update ("/d")
    PAGE_UPDATING = 3,
    PAGE_FINISH = 4,
};
