/*
 * Lists the form properties to store and tracks whether a restore and a save have run.
 */
#include "FormStorage.h"

namespace zuv {

FormStorage::FormStorage(StoredControls& controls)
    : StoredProps{"Cvar.Text",     "kr.Value",      "zel.Value", "gol.Value",   "cizmg.Checked",
                  "cizmk.Checked", "cizmz.Checked", "Eh.Text",   "Cves.Checked"},
      controls_(controls) {}

void FormStorage::RestoreSettings() {
    saveDone_ = false;
    restoreDone_ = true;
}

void FormStorage::SaveSettings() {
    // While Active, a save before the first restore is ignored and SaveDone stays as it was.
    if (!restoreDone_ && Active) return;
    saveDone_ = true;
}

}  // namespace zuv
