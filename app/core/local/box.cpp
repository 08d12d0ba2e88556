#include "local/box.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <limits>

#include "util/diagnostic_log.h"
#include "util/paths.h"
#include "util/private_files.h"

// File layout: {"format": 1, "values": {"key": {"t": "s"|"b"|"i", "v": value}}}. The type tag keeps
// a text "1" apart from the integer 1 and from true, which plain JSON values would blur.
namespace {

constexpr int kFormat = 1;
constexpr int kSaveDelayMs = 200;

bool isInteger(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return true;
    default:
      return false;
  }
}

QJsonObject encodeValue(const QVariant& value) {
  QJsonObject entry;
  if (value.typeId() == QMetaType::Bool) {
    entry.insert("t", "b");
    entry.insert("v", value.toBool());
  } else if (isInteger(value)) {
    // Integers travel as text so that 64-bit values survive JSON's doubles.
    entry.insert("t", "i");
    entry.insert("v", QString::number(value.toLongLong()));
  } else {
    entry.insert("t", "s");
    entry.insert("v", value.toString());
  }
  return entry;
}

// Answers false when the entry is not one this store writes.
bool decodeValue(const QJsonValue& json, QVariant* out) {
  if (!json.isObject()) return false;
  const QJsonObject entry = json.toObject();
  const QString type = entry.value("t").toString();
  const QJsonValue v = entry.value("v");
  if (type == "s" && v.isString()) {
    *out = v.toString();
    return true;
  }
  if (type == "b" && v.isBool()) {
    *out = v.toBool();
    return true;
  }
  if (type == "i" && v.isString()) {
    bool ok = false;
    const qlonglong n = v.toString().toLongLong(&ok);
    if (!ok) return false;
    if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
      *out = static_cast<int>(n);
    else
      *out = n;
    return true;
  }
  return false;
}

QVariant normalised(const QVariant& value) {
  if (!value.isValid()) return {};  // a null QString is still a text (empty)
  if (value.typeId() == QMetaType::Bool || value.typeId() == QMetaType::QString) return value;
  if (isInteger(value)) {
    const qlonglong n = value.toLongLong();
    if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
      return static_cast<int>(n);
    return n;
  }
  // Only texts, booleans and integers are stored; anything else keeps its text form.
  return value.toString();
}

}  // namespace

Box& Box::instance() {
  // Never destroyed: the last save happens at aboutToQuit and when the application object goes
  // away (a post routine), both while Qt is still whole.
  static Box* box = new Box();
  return *box;
}

Box::Box() {
  saveTimer_.setSingleShot(true);
  saveTimer_.setInterval(kSaveDelayMs);
  connect(&saveTimer_, &QTimer::timeout, this, [this] { flush(); });
  watchApplication();
}

void Box::watchApplication() {
  static bool watching = false;
  auto* app = QCoreApplication::instance();
  if (watching || !app) return;
  watching = true;
  connect(app, &QCoreApplication::aboutToQuit, this, [this] { flush(); });
  qAddPostRoutine([] { Box::instance().flush(); });
}

QString Box::defaultFilePath() {
  return Paths::appData() + QStringLiteral("/vendrix_box.json");
}

void Box::open(const QString& filePath) {
  // Anything still pending belongs to the previous file.
  if (dirty_ && !path_.isEmpty()) flush();
  saveTimer_.stop();
  path_ = filePath;
  values_.clear();
  dirty_ = false;
  loadProblem_.clear();
  saveProblem_.clear();

  watchApplication();
  QFile file(filePath);
  if (!file.exists()) return;
  // A file that cannot be opened is set aside like a damaged one: the next save would otherwise
  // replace it with only the values written in this run.
  bool ok = file.open(QIODevice::ReadOnly);
  const QByteArray bytes = ok ? file.readAll() : QByteArray();
  file.close();

  QJsonParseError parseError{};
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
  ok = ok && parseError.error == QJsonParseError::NoError && doc.isObject();
  QVariantMap loaded;
  if (ok) {
    const QJsonObject root = doc.object();
    ok = root.value("format").toInt(-1) == kFormat && root.value("values").isObject();
    if (ok) {
      const QJsonObject values = root.value("values").toObject();
      for (auto it = values.begin(); ok && it != values.end(); ++it) {
        QVariant v;
        ok = decodeValue(it.value(), &v);
        if (ok) loaded.insert(it.key(), v);
      }
    }
  }
  if (ok) {
    values_ = loaded;
    return;
  }

  // Keep the damaged file for inspection and start empty.
  const QString aside =
      filePath + QStringLiteral(".corrupt-") +
      QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
  if (QFile::rename(filePath, aside)) {
    loadProblem_ = QStringLiteral(
                       "As configurações salvas estavam danificadas e foram reiniciadas. "
                       "O arquivo antigo foi guardado em %1.")
                       .arg(QDir::toNativeSeparators(aside));
  } else {
    loadProblem_ = QStringLiteral(
                       "As configurações salvas estavam danificadas e foram reiniciadas. "
                       "Não foi possível guardar o arquivo antigo em %1.")
                       .arg(QDir::toNativeSeparators(aside));
  }
  DiagnosticLog::line(loadProblem_);
}

void Box::requireOwnThread(const char* what) {
  // Checked in every build: a race on the store would lose a setting or the session silently.
  const QCoreApplication* app = QCoreApplication::instance();
  if (app && QThread::currentThread() != app->thread())
    qFatal("%s used off the window's thread", what);
}

QVariant Box::read(const QString& key) const {
  requireOwnThread("Box::read");
  return values_.value(key);
}

bool Box::contains(const QString& key) const {
  requireOwnThread("Box::contains");
  return values_.contains(key);
}

void Box::write(const QString& key, const QVariant& value) {
  requireOwnThread("Box::write");
  const QVariant v = normalised(value);
  const auto it = values_.constFind(key);
  const bool unchanged = v.isValid()
                             ? (it != values_.constEnd() && it->typeId() == v.typeId() && *it == v)
                             : it == values_.constEnd();
  if (!unchanged) {
    if (v.isValid())
      values_.insert(key, v);
    else
      values_.remove(key);
    dirty_ = true;
  }
  // Also for an unchanged value: a save that failed earlier is still pending and is retried.
  if (dirty_) scheduleSave();
}

void Box::writeIfNull(const QString& key, const QVariant& value) {
  if (values_.contains(key)) return;
  write(key, value);
}

bool Box::flush() {
  requireOwnThread("Box::flush");
  saveTimer_.stop();
  if (!dirty_) return true;
  if (path_.isEmpty()) {
    saveProblem_ = QStringLiteral("As configurações não foram salvas: o arquivo não foi definido.");
    emit saveFailed(saveProblem_);
    return false;
  }

  QJsonObject values;
  for (auto it = values_.constBegin(); it != values_.constEnd(); ++it)
    values.insert(it.key(), encodeValue(it.value()));
  QJsonObject root;
  root.insert("format", kFormat);
  root.insert("values", values);
  const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);

  // Written whole or not at all: on a full disk the last good file stays, and the session,
  // the remembered credentials and the range markers with it.
  QString reason;
  if (!PrivateFiles::saveWhole(path_, bytes, &reason)) {
    saveProblem_ =
        QStringLiteral(
            "Não foi possível salvar as configurações em %1 (%2). As alterações continuam "
            "nesta sessão; verifique o espaço em disco e a permissão da pasta.")
            .arg(QDir::toNativeSeparators(path_), reason);
    DiagnosticLog::line(QStringLiteral("Falha ao salvar as configurações"), reason);
    emit saveFailed(saveProblem_);
    return false;
  }
  dirty_ = false;
  saveProblem_.clear();
  return true;
}

void Box::resetForTests() {
  saveTimer_.stop();
  values_.clear();
  dirty_ = false;
  path_.clear();
  loadProblem_.clear();
  saveProblem_.clear();
}

void Box::scheduleSave() {
  // Writes in a burst share one save; a save that failed is retried by the next write's timer.
  if (!saveTimer_.isActive()) saveTimer_.start();
}
