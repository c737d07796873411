// Ovimon's side of a certification run: the menu command that starts one,
// the loop's hook that runs it, and the result the run's end shows.

#include "certify/certify.h"
#include "dialogs/message_dialog.h"
#include "monitor/monitor.h"

namespace ovimon {

void RunCertificationStep() {
    certify::CertificationStep();
}

void StartCertifyCommand(HWND window) {
    // Hidden for the run, so that no second run can be started.
    ShowWindow(window, SW_HIDE);
    if (certify::StartCertification(kCertificationDone) < 0) {
        ShowWindow(window, SW_SHOW);
    }
}

void ShowCertificationResult(HWND window) {
    if (certify::certification_failure_mask == 0) {
        dialogs::ShowMessageDialog("M_224", 259);
    } else {
        dialogs::ShowMessageDialog("M_223", 258);
    }
    ShowWindow(window, SW_SHOW);
}

}  // namespace ovimon
