/*
 * Holds the store's configuration and two progress marks: a restore sets its own and clears the
 * save's, and while Active is true a save counts only after a restore.
 */
#pragma once

#include <string>
#include <vector>

#include "StoredControls.h"

namespace zuv {

// The form's settings store. Skeleton: restores and saves nothing yet.
class FormStorage {
public:
    explicit FormStorage(StoredControls& controls);

    std::string IniFileName;
    bool Active = true;
    int Version = 0;
    std::string IniSection = "TForm1";
    std::vector<std::string> StoredProps;

    bool RestoreDone() const { return restoreDone_; }
    bool SaveDone() const { return saveDone_; }

    void RestoreSettings();
    void SaveSettings();

private:
    // A reference, not a copy: the controls must outlive this object.
    StoredControls& controls_;
    bool restoreDone_ = false;
    bool saveDone_ = false;
};

}  // namespace zuv
