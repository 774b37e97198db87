// Command identifiers of the menus, shared by the frame, the application and the dialogs.
#pragma once

enum RCommandId : int {
    ID_SERVER_SETTINGS = 32771,
    ID_VIEW_REFRESH = 32772,
    ID_SCREEN_CAPTURE = 32774,
    ID_CAPTURE_SETTINGS = 32775,
    ID_TRAY_OPEN = 32776,
    ID_APP_QUIT = 32779,
    ID_APP_ABOUT = 57664,
    ID_VIEW_STATUS_BAR = 59393,  // AFX_IDW_STATUS_BAR
};
