// The command ids of Ovimon's menu, shared by its resource script and its
// code. The resource compiler reads only the preprocessor lines.
#pragma once

#define IDM_CONTENTS 3
#define IDM_ABOUT 5
#define IDM_LOAD_SEEKLOG 11
#define IDM_CREATE_SEEKLOG 12
#define IDM_EXIT 23
#define IDM_BENCHMARK 28
#define IDM_FULL_MOTION_VIDEO 29
#define IDM_ACCELERATION_FILE 30
#define IDM_CERTIFY 31
#define IDM_ALWAYS_ON_TOP 34
#define IDM_AUTOMATIC_LOADING 35
#define IDM_AUTOMATIC_CREATION 36
