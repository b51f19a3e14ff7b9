#include "SettingsStore.h"

#include <optional>
#include <stdexcept>

#include "AsciiText.h"
#include "AtomicFileWriter.h"
#include "IniFile.h"
#include "SettingsFilePath.h"
#include "SettingsReadError.h"
#include "StoredControlTable.h"
#include "ValueText.h"

namespace zuv {

namespace {

enum class ValueForm { kText, kNumber, kTruth };

struct StoredEntry {
    std::string control;
    std::string key;
    ValueForm form;
};

// "control.Property"; nullopt for an entry without "." or with a property no control stores.
std::optional<StoredEntry> ParseEntry(const std::string& entry) {
    struct Property {
        const char* name;  // as the controls declare it, which is how the key spells it
        ValueForm form;
    };
    static constexpr Property kProperties[] = {
        {"Text", ValueForm::kText}, {"Value", ValueForm::kNumber}, {"Checked", ValueForm::kTruth}};
    const std::size_t dot = entry.find('.');
    if (dot == std::string::npos) return std::nullopt;
    const std::string control = Trim(std::string_view(entry).substr(0, dot));
    const std::string property = Trim(std::string_view(entry).substr(dot + 1));
    for (const Property& known : kProperties)
        if (EqualsNoCase(property, known.name)) return StoredEntry{control, control + "_" + known.name, known.form};
    return std::nullopt;
}

// The control's value as the file holds it, before the quotation rule.
std::string CurrentValueText(StoredControls& controls, const StoredEntry& entry) {
    switch (entry.form) {
        case ValueForm::kText:
            return Trim(controls.GetText(entry.control));
        case ValueForm::kNumber:
            return ValueText::FormatNumber(controls.GetNumber(entry.control));
        case ValueForm::kTruth:
            return ValueText::FormatTruth(controls.GetTruth(entry.control));
    }
    return {};
}

// Converts and assigns; a value that does not convert leaves the control alone (false).
bool Assign(StoredControls& controls, const StoredEntry& entry, const std::string& text,
            const std::string& decimalSeparator) {
    switch (entry.form) {
        case ValueForm::kText:
            controls.SetText(entry.control, text);
            return true;
        case ValueForm::kNumber: {
            const auto number = decimalSeparator.empty() ? ValueText::ParseNumber(text)
                                                         : ValueText::ParseNumber(text, decimalSeparator);
            if (number) {
                controls.SetNumber(entry.control, *number);
                return true;
            }
            return false;
        }
        case ValueForm::kTruth:
            if (const auto truth = ValueText::ParseTruth(text)) {
                controls.SetTruth(entry.control, *truth);
                return true;
            }
            return false;
    }
    return false;
}

std::string GrowthReason() {
    return "the file would grow past " + IniFile::SizeText(IniFile::kMaxFileBytes) + ", more than a start reads";
}

constexpr const char* kVersionKey = "FormVersion";

}  // namespace

SettingsStore::SettingsStore(StoredControls& controls) : controls_(controls) {
    for (const StoredControl& row : kStoredControls) storedProperties.push_back(row.Entry());
}

void SettingsStore::RestoreSettings() {
    saveDone_ = false;
    lastReadError_.clear();
    restored_.clear();
    IniFile file;
    if (!filePath.empty()) {
        try {
            file = IniFile::Load(AtomicFileWriter::ReadablePath(filePath, keptCopyPath));
        } catch (const SettingsReadError& error) {
            // Read as if absent: every control keeps its value, and the save will refuse to
            // overwrite what it could not read.
            lastReadError_ = error.what();
        }
        if (!file.Existed() && lastReadError_.empty()) file = LoadFallbackFile();
    }

    const auto storedVersion = file.Read(section, kVersionKey);
    const int fileVersion = storedVersion ? ValueText::ParseInteger(*storedVersion).value_or(0) : 0;
    if (fileVersion >= version) {
        restoreDone_ = true;
        for (const std::string& prop : storedProperties) {
            const auto entry = ParseEntry(prop);
            if (!entry) continue;
            // Whatever fails for one control (an unknown name, a handler's exception out of the
            // setter) is that entry's end and nobody else's; nothing is shown.
            try {
                const std::string fallback = CurrentValueText(controls_, *entry);
                const std::string text = Trim(file.ReadString(section, entry->key, fallback));
                const auto raw = file.ReadRaw(section, entry->key);
                if (Assign(controls_, *entry, text, decimalSeparator) && raw && entry->form == ValueForm::kText)
                    restored_[entry->key] = RestoredValue{*raw, CurrentValueText(controls_, *entry)};
            } catch (...) {}
        }
    }
    restoreDone_ = true;
}

IniFile SettingsStore::LoadFallbackFile() const {
    if (fallbackFilePath.empty()) return IniFile();
    try {
        return IniFile::Load(fallbackFilePath);
    } catch (const SettingsReadError&) {
        return IniFile();  // nothing carries over; the file of our own starts afresh
    }
}

void SettingsStore::SaveSettings() { WriteFile(); }

bool SettingsStore::WriteFile() {
    if (!restoreDone_ && active) return false;
    if (filePath.empty()) throw SettingsWriteError(filePath, "no settings file name set");

    // An installed copy keeps its file under ~/.config, whose folder the first save makes.
    MakeUserSettingsFolder(filePath);
    if (!keptCopyPath.empty()) MakeUserSettingsFolder(keptCopyPath);
    try {
        AtomicFileWriter::CheckSavable(filePath, keptCopyPath);
    } catch (const FileWriteError& error) {
        throw SettingsWriteError::From(error);
    }
    IniFile file;
    try {
        file = IniFile::Load(AtomicFileWriter::ReadablePath(filePath, keptCopyPath));
    } catch (const SettingsReadError& error) {
        // A rewrite would keep only what we write and lose the rest of a file we could not read.
        throw SettingsWriteError::Declined(filePath, error.Reason());
    }
    if (!file.Existed()) file = LoadFallbackFile();

    try {
        file.Write(section, kVersionKey, std::to_string(version));
        for (const std::string& prop : storedProperties) {
            const auto entry = ParseEntry(prop);
            if (!entry) continue;
            std::string text;
            try {
                text = CurrentValueText(controls_, *entry);
            } catch (const std::invalid_argument&) {
                continue;  // no such control: nothing to store for it
            }
            // A text unchanged since the restore: the bytes it came from go back, whatever the
            // control made of them (8-bit text it could not show, a value cut at its length).
            // Numbers and truth values are held exactly and always written in the one form that
            // reads back under every locale.
            const auto restored = restored_.find(entry->key);
            if (restored != restored_.end() && restored->second.valueText == text) {
                if (file.ReadRaw(section, entry->key) != restored->second.raw)
                    file.Write(section, entry->key, restored->second.raw);
                continue;
            }
            if (entry->form == ValueForm::kText) text = ValueText::QuoteForWriting(text);
            file.Write(section, entry->key, text);
        }
    } catch (const std::length_error&) {
        throw SettingsWriteError::Declined(filePath, GrowthReason());
    }
    const std::string text = file.Text();
    // A file the next start refuses to read would lose every value: refuse it here instead.
    if (text.size() > IniFile::kMaxFileBytes) throw SettingsWriteError::Declined(filePath, GrowthReason());
    try {
        AtomicFileWriter::Save(filePath, text, keptCopyPath);
    } catch (const FileWriteError& error) {
        throw SettingsWriteError::From(error);
    }
    saveDone_ = true;
    return true;
}

bool SettingsStore::RestoreOnShow() {
    if (!active) return false;
    RestoreSettings();
    return true;
}

bool SettingsStore::SaveOnClose() {
    if (!active) return false;
    return WriteFile();
}

bool SettingsStore::SaveOnDestroy() {
    if (!active || saveDone_) return false;
    return WriteFile();
}

}  // namespace zuv
