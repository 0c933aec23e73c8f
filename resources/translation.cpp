/*
 * Picks a translation file by language, keeps at most one loaded translator and looks texts up in
 * it. The language leads to a number and the number to a file name; a miss at either stage ends in
 * null. Loading, unloading and lookup share a single pointer, which is null while no translation
 * is loaded.
 */
#include "resources/translation.h"

#include <QString>
#include <QTranslator>
#include <memory>

namespace {

struct vLanguageEntry {
  QLocale::Language language;
  int primaryId;
  const char* fileBase;
};

// Both lookups take the first match, so languages and numbers must each be unique, and 0 must stay
// unused because it means no entry.
constexpr vLanguageEntry kLanguages[] = {
    {QLocale::Chinese, 4, "tsychina"},   {QLocale::German, 7, "tsydeu"},
    {QLocale::Greek, 8, "tsygreek"},     {QLocale::Spanish, 10, "tsyesp"},
    {QLocale::French, 12, "tsyfra"},     {QLocale::Italian, 16, "tsyita"},
    {QLocale::Japanese, 17, "tsyjap"},   {QLocale::Korean, 18, "tsykorea"},
    {QLocale::Portuguese, 22, "tsypor"}, {QLocale::Croatian, 26, "tsycroat"},
};

// The context under which the translation files keep the table's texts.
constexpr char kContext[] = "Tessary";

std::unique_ptr<QTranslator>& Translator() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

}  // namespace

int PrimaryLanguageId(QLocale::Language language) {
  for (const vLanguageEntry& entry : kLanguages) {
    if (entry.language == language) return entry.primaryId;
  }
  return 0;
}

const char* LanguageFileBase(int primaryLanguageId) {
  for (const vLanguageEntry& entry : kLanguages) {
    if (entry.primaryId == primaryLanguageId) return entry.fileBase;
  }
  return nullptr;
}

bool LoadLanguageTranslation(const std::string& folder, QLocale::Language language) {
  // Dropped first, so a failed load leaves the built-in texts, not the previous language.
  UnloadLanguageTranslation();
  const char* base = LanguageFileBase(PrimaryLanguageId(language));
  if (!base) return false;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QString::fromLatin1(base), QString::fromStdString(folder))) return false;
  Translator() = std::move(translator);
  return true;
}

void UnloadLanguageTranslation() { Translator().reset(); }

bool TranslateText(int id, const char* builtIn, std::string& translated) {
  const std::unique_ptr<QTranslator>& translator = Translator();
  if (!translator) return false;
  // Named so that the characters outlive the call below; id 12 is looked up as "12".
  const QByteArray disambiguation = QByteArray::number(id);
  const QString text = translator->translate(kContext, builtIn, disambiguation.constData());
  if (text.isEmpty()) return false;
  translated = text.toStdString();
  return true;
}
