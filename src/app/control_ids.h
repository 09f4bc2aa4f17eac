/* Dialog templates, controls and images of the program's resources. Plain #defines only:
   the Windows resource script includes this file too. */
#ifndef CAMDROP_CONTROL_IDS_H
#define CAMDROP_CONTROL_IDS_H

#define IDD_MAIN 101
#define IDI_CAMCORDER 102
#define IDD_SCAN 103
#define IDB_CAMCORDER 105

/* The main window's template size in dialog units: its smallest and its default size. */
#define MAIN_DIALOG_WIDTH 393
#define MAIN_DIALOG_HEIGHT 289

#define IDC_DESTINATION 1000
#define IDC_BROWSE 1001
#define IDC_FILE_LIST 1002
#define IDC_COPY 1003
#define IDC_CANCEL 1004
#define IDC_PROGRESS 1005
#define IDC_NOTE 1006
#define IDC_CHANGE_EXTENSION 1007
#define IDC_ABOUT 1010
#define IDC_RESCAN 1011
#define IDC_SCAN_PROGRESS 1013
#define IDC_DEMUX 1014
#define IDC_KEEP_ORIGINAL 1015
#define IDC_PRESERVE_TIME 1016
#define IDC_RENAME_IMAGE 1017
#define IDC_RENAME_VIDEO 1018
#define IDC_SUBFOLDER_PER_DAY 1019

#endif
