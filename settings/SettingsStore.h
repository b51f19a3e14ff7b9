#pragma once

#include <map>
#include <string>
#include <vector>

#include "IniFile.h"
#include "SettingsWriteError.h"
#include "StoredControls.h"

namespace zuv {

// The window's settings store: reads the stored control values from the INI file when the window
// is first shown and writes them back when it closes. Every value goes through StoredControls,
// so a restored value reaches its control by the control's ordinary setter and fires whatever
// handlers that setter fires.
//
// For the program's side of StoredControls:
// - a key absent from the file assigns the control's own value again (read back from its written
//   form), so a setter must raise nothing when the value does not change;
// - numbers are written with 18 significant digits of the long double they arrive as: hand over
//   the edit's value as a long double, since a double's binary error shows at that precision
//   (the double nearest 0.05 is written "0.0500000000000000028").
class SettingsStore {
public:
    explicit SettingsStore(StoredControls& controls);

    std::string filePath;  // set by the program before the window is first shown
    // Read in filePath's place while that file does not exist yet, so settings kept elsewhere
    // (a file beside an installed program) carry over: the first save writes them, with the rest
    // of that file's lines, to filePath. Never written. Empty for none.
    std::string fallbackFilePath;
    // Where a save keeps filePath's old content while it rewrites the file in place, when the
    // file's folder refuses a new file (see AtomicFileWriter::Save); read instead of filePath
    // while it is there. Empty: no rewrite in place, such a save fails.
    std::string keptCopyPath;
    bool active = true;  // the size handlers switch it off around a re-show
    int version = 0;     // written as FormVersion; a stored version below it blocks a restore
    std::string section = "TForm1";
    // "control.Property"; the property (Text, Value or Checked, any letter case) picks the value
    // form: text, number or truth value. An entry with another property is skipped. The rows of
    // kStoredControls, in their order, to begin with.
    std::vector<std::string> storedProperties;

    // The decimal separator numbers are read with besides "."; empty for the C library's current
    // LC_NUMERIC, the user's locale in the window (Qt sets it from the environment).
    std::string decimalSeparator;

    bool RestoreDone() const { return restoreDone_; }
    bool SaveDone() const { return saveDone_; }

    // Reads the file and assigns each stored value. A value that does not convert, an unknown
    // control, or an exception out of a setter (a handler it fired) ends that entry alone,
    // silently. An absent file, and a file that cannot be read whole (see LastReadError), leave
    // every control with its value. Nothing is written.
    void RestoreSettings();
    // Writes FormVersion and every stored value in one go: the file is replaced whole or not at
    // all, and every line the store does not own stays as it was. A text the last restore took
    // from the file and that the program has not changed since goes back as the bytes it was read
    // from. Does nothing while RestoreDone is off and active on. Throws SettingsWriteError
    // ("Unable to write to <path>") when the file or its folder may not be written or the write
    // fails (a full disk, the file size limit); with ": <reason>" added when the existing file
    // could not be read whole, which a rewrite would destroy, or the file would grow past what a
    // start reads. The file is then unchanged and SaveDone stays off.
    void SaveSettings();

    // The window's three events, one call each in the program's wiring. Each returns whether it
    // restored, or wrote the file; errors propagate for the program's standard error box.
    //
    // Show: restores when active is on. The program runs its own show handler afterwards
    // whatever happened here, and shows an exception from this call in the error box first.
    bool RestoreOnShow();
    // A close that goes ahead: saves when active is on. Show the error; the close goes on.
    bool SaveOnClose();
    // Destroy: saves when active is on and no save has completed since the last restore, so a
    // close that failed to save is tried once more here.
    bool SaveOnDestroy();

    // Why the last restore found the file unreadable (it names the file); empty when it read
    // the file or found none.
    const std::string& LastReadError() const { return lastReadError_; }

private:
    // fallbackFilePath's content; empty when there is none or it cannot be read whole.
    IniFile LoadFallbackFile() const;
    // SaveSettings; false when the guard (no restore yet, active on) skipped it.
    bool WriteFile();

    // The texts the last restore took from the file, by key: the bytes after "=" and the
    // control's text right after the assignment, so a save can tell an untouched one.
    struct RestoredValue {
        std::string raw;
        std::string valueText;
    };

    StoredControls& controls_;
    std::map<std::string, RestoredValue> restored_;
    bool restoreDone_ = false;
    bool saveDone_ = false;
    std::string lastReadError_;
};

}  // namespace zuv
