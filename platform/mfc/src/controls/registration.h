// The control classes, registered once when the library is loaded.
#pragma once

namespace mfc::controls {

void RegisterStatic();
void RegisterButton();
void RegisterTextControls();
void RegisterComboBox();
void RegisterHeader();
void RegisterListView();
void RegisterTrackbar();
void RegisterToolTips();
void RegisterWebBrowser();

}  // namespace mfc::controls
