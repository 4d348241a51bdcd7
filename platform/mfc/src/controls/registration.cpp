/*
 * Runs the class registrations from the constructor of one file-local object, so they happen
 * during static initialization without an explicit call.
 */
#include "registration.h"

namespace mfc::controls {
namespace {

struct Registration {
    Registration()
    {
        RegisterStatic();
        RegisterButton();
        RegisterTextControls();
        RegisterComboBox();
        RegisterHeader();
        RegisterListView();
        RegisterTrackbar();
        RegisterToolTips();
        RegisterWebBrowser();
    }
};

const Registration g_registration;

}  // namespace
}  // namespace mfc::controls
