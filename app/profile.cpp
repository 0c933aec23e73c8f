/*
 * Keeps settings in an INI file through QSettings, one entry for each section and key. Reads and
 * writes build the same joined key, and numbers are written as text and parsed again on reading.
 * Writes change the settings in memory first; Flush brings them to the file and tells whether that
 * worked.
 */
#include "app/profile.h"

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <cstdint>

#include "platform/number_text.h"

namespace {

// QSettings takes the part before the first slash as the INI section, so "Workspace" and "image
// directory" give an entry under [Workspace].
QString KeyOf(const std::string& section, const std::string& key) {
  return QString::fromStdString(section) + '/' + QString::fromStdString(key);
}

}  // namespace

vProfile::vProfile(const std::string& iniPath)
    : path_(iniPath),
      settings_(std::make_unique<QSettings>(QString::fromStdString(iniPath), QSettings::IniFormat)) {}

// Defined here, where QSettings is a complete type, because the unique_ptr needs that to delete
// it.
vProfile::~vProfile() = default;

std::string vProfile::DefaultPath() {
  return (QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
          "/Tessary/tessary.ini")
      .toStdString();
}

int vProfile::GetInt(const std::string& section, const std::string& key, int defaultValue) const {
  const QVariant value = settings_->value(KeyOf(section, key));
  if (!value.isValid()) return defaultValue;
  const std::optional<long long> number = ParseInteger(value.toString().toStdString());
  // Checked before narrowing: 3000000000 fits a long long but not an int, so the default comes
  // back.
  if (!number || *number < INT32_MIN || *number > INT32_MAX) return defaultValue;
  return static_cast<int>(*number);
}

std::string vProfile::GetString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
  const QVariant value = settings_->value(KeyOf(section, key));
  if (!value.isValid()) return defaultValue;
  // A hand-edited entry with an unquoted comma reads back as a list.
  if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(",").toStdString();
  return value.toString().toStdString();
}

bool vProfile::HasKey(const std::string& section, const std::string& key) const {
  return settings_->contains(KeyOf(section, key));
}

void vProfile::WriteInt(const std::string& section, const std::string& key, int value) {
  settings_->setValue(KeyOf(section, key), QString::number(value));
}

void vProfile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  settings_->setValue(KeyOf(section, key), QString::fromStdString(value));
}

void vProfile::RemoveKey(const std::string& section, const std::string& key) {
  // QSettings also removes entries nested below this key.
  settings_->remove(KeyOf(section, key));
}

bool vProfile::Flush() {
  settings_->sync();
  return settings_->status() == QSettings::NoError;
}
