// Ids of the sample module's templates and controls.
#pragma once

// The link's id lies between those of radio buttons B and C, so a call that takes a range of ids,
// such as CheckRadioButton from A to C, would take in the link too.
enum SampleIds {
    IDD_SAMPLE = 100,
    IDD_BROKEN = 101,
    IDD_CONTROLS = 102,
    IDD_VISIBLE = 103,
    IDD_NOTICE = 104,
    IDM_SAMPLE = 200,

    IDC_NAME_LABEL = 1001,
    IDC_NAME = 1002,
    IDC_REMEMBER = 1003,
    IDC_SERVER = 1004,
    IDC_RADIO_A = 1005,
    IDC_RADIO_B = 1006,
    IDC_LINK = 1007,
    IDC_RADIO_C = 1008,
    IDC_NUMBER = 1009,

    IDC_LIST = 1101,
    IDC_RICH = 1102,
    IDC_SLIDER = 1103,
    IDC_BROWSER = 1104,
    IDC_LIST_COMBO = 1105,
    IDC_NOTICE_TEXT = 1106,

    ID_FILE_OPEN = 2001,
    ID_FILE_CLOSE = 2002,
    ID_RECENT_ONE = 2003,
};
