/*
 * Gives the numbers by which the dialog templates, the resource lookups and the code behind them
 * name the same dialog, control, text or image.
 */
#pragma once

// Identifiers of the program's resources and controls.
namespace res {

constexpr int IDD_ABOUTBOX = 100;
constexpr int IDS_ABOUTBOX = 101;
constexpr int IDD_LOGIN_DIALOG = 102;
constexpr int IDR_MAINFRAME = 128;
constexpr int IDB_LOGIN_PICTURE = 130;
constexpr int IDD_SETTINGS = 132;
constexpr int IDD_SETUP = 133;

// The low four bits are clear, as Windows requires of a command in the system menu.
constexpr int IDM_ABOUTBOX = 0x0010;

// Main dialog
constexpr int IDC_ADD = 1000;
constexpr int IDC_USERNAME = 1002;
constexpr int IDC_PASSWORD = 1003;
constexpr int IDC_CHARACTER = 1004;
constexpr int IDC_SETTINGS = 1010;
constexpr int IDC_EXPRESS = 1012;

// Settings dialog
constexpr int IDC_CLOSE_BROWSER = 1005;
constexpr int IDC_DISCOVERY_MODE = 1006;
constexpr int IDC_EXPRESS_MODE = 1007;
constexpr int IDC_TIMING_DELAY = 1008;
constexpr int IDC_RETRIES = 1009;

// Setup dialog
constexpr int IDC_ACCOUNT1 = 1011;
// The same number as IDC_EXPRESS, which works because the two are in different dialogs; within one
// dialog ids must differ.
constexpr int IDC_ACCOUNT2 = 1012;
constexpr int IDC_ACCOUNT3 = 1013;
constexpr int IDC_ACCOUNT4 = 1014;

}  // namespace res
