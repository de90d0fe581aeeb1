// wind-profile-win32: dialog 203's procedure, which turns its messages into the calls of
// wind-profile's rules and shows their chart in control 1509.
#ifndef NORVEL_WIND_PROFILE_WIN32_H
#define NORVEL_WIND_PROFILE_WIN32_H
#include <windows.h>

INT_PTR CALLBACK WindProfileDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp);

#endif
