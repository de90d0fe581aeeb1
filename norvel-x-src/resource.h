// resource: control numbers of the engine's run-control dialog "IDD_SIM_RUN" (norvel-x.rc).
// Plain defines only: the resource compiler reads this file too.
#ifndef NORVEL_RESOURCE_H
#define NORVEL_RESOURCE_H

#define IDC_SIM_CLOSE 1
#define IDC_SIM_START 100
#define IDC_SIM_STOP 101
#define IDC_SIM_ASSUME 102
#define IDC_SIM_DATE 103
#define IDC_SIM_TIME 104
#define IDC_SIM_DAY 105
#define IDC_SIM_STEP 106
#define IDC_SIM_STATUS 107
#define IDC_SIM_CTM 108
#define IDC_SIM_AF 109
#define IDC_SIM_SIMDATE 110
#define IDC_SIM_TSTEP 111
#define IDC_SIM_WTHFILE 1000
#define IDC_SIM_CTMFILE 1001
#define IDC_SIM_CVFFILE 1002
#define IDC_SIM_WPCFILE 1003
#define IDC_SIM_DVFFILE 1004

#endif
