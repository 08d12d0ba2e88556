#include "util/install_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <optional>

#include "util/diagnostic_log.h"

namespace {

struct Key {
  const char* section;
  const char* key;
  bool secret = false;  // never taken from an argument
  bool address = false;
};

// Every setting, as section/key of the ini file.
constexpr Key kKeys[] = {{"server", "url", false, true},
                         {"server", "cep_url", false, true},
                         {"ftp", "host"},
                         {"ftp", "port"},
                         {"ftp", "user"},
                         {"ftp", "password", true},
                         {"ftp", "folder"}};

// Why an argument may not carry this value, or empty when it may. The arguments of a process
// are visible to every user of the machine (the process list), unlike the settings file and the
// environment.
QString refusal(const Key& k, const QString& value) {
  if (k.secret) return QStringLiteral("senhas não são aceitas na linha de comando");
  // Any "@" counts: a password with a "#" or "/" in it makes the address unreadable as a URL.
  if (k.address && value.contains(u'@'))
    return QStringLiteral("endereços com usuário ou senha não são aceitos na linha de comando");
  return {};
}

QString withSlash(QString url) {
  url = url.trimmed();
  if (!url.isEmpty() && !url.endsWith(u'/')) url += u'/';
  return url;
}

QString envName(const Key& k) {
  return QStringLiteral("VENDRIX_%1_%2")
      .arg(QString::fromLatin1(k.section).toUpper(), QString::fromLatin1(k.key).toUpper());
}

// "--server-cep-url" for server/cep_url.
QString argName(const Key& k) {
  return QStringLiteral("--%1-%2").arg(QString::fromLatin1(k.section),
                                       QString::fromLatin1(k.key).replace(u'_', u'-'));
}

// vendrix.ini as it is written, line by line: "[section]" starts a section; "key=value" sets a
// value, which is everything after the first "=" with the spaces and tabs around it removed and
// nothing else touched (commas, semicolons, backslashes, quotes and further "=" are part of it:
// QSettings would turn "a,b" into a list, cut "a;b" at the ";" and read "\" as an escape, and a
// password with any of them would silently stop the backup); a line whose first character is
// ";" or "#" is a comment. Section and key names are read without regard to letter case. Keys
// are answered as "section/key" in lower case.
QHash<QString, QString> readIni(const QString& path) {
  QHash<QString, QString> values;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    DiagnosticLog::line(QStringLiteral("Configuração da instalação não lida"),
                        QDir::toNativeSeparators(path) + QStringLiteral(": ") + file.errorString());
    return values;
  }
  QString text = QString::fromUtf8(file.readAll());
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);  // a byte-order mark from Notepad
  QString section;
  for (QString line : text.split(u'\n')) {
    if (line.endsWith(u'\r')) line.chop(1);
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#')) continue;
    if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
      section = trimmed.mid(1, trimmed.size() - 2).trimmed().toLower();
      continue;
    }
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) continue;
    const QString key = line.left(equals).trimmed().toLower();
    if (key.isEmpty()) continue;
    // Spaces and tabs only: any other character around the value is part of it.
    QString value = line.mid(equals + 1);
    qsizetype from = 0;
    qsizetype to = value.size();
    while (from < to && (value.at(from) == u' ' || value.at(from) == u'\t')) ++from;
    while (to > from && (value.at(to - 1) == u' ' || value.at(to - 1) == u'\t')) --to;
    values.insert(section + u'/' + key, value.mid(from, to - from));
  }
  return values;
}

std::optional<InstallSettings>& currentSlot() {
  static std::optional<InstallSettings> slot;
  return slot;
}

}  // namespace

InstallSettings::InstallSettings()
    : serverUrl_(QStringLiteral("http://127.0.0.1:8787/apidados/")),
      cepUrl_(QStringLiteral("http://127.0.0.1:8787/viacep/")),
      ftpPort_(21) {}

InstallSettings& InstallSettings::current() {
  auto& slot = currentSlot();
  if (!slot) slot = load(defaultIniPath());
  return *slot;
}

void InstallSettings::setCurrent(const InstallSettings& settings) {
  currentSlot() = settings;
}

QString InstallSettings::defaultIniPath() {
  const QString dir =
      QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  return QDir(dir).filePath(QStringLiteral("vendrix.ini"));
}

InstallSettings InstallSettings::load(const QString& iniPath, const QProcessEnvironment& env) {
  InstallSettings s;
  if (!iniPath.isEmpty() && QFileInfo::exists(iniPath)) {
    const QHash<QString, QString> ini = readIni(iniPath);
    for (const Key& k : kKeys) {
      const QString name =
          QStringLiteral("%1/%2").arg(QString::fromLatin1(k.section), QString::fromLatin1(k.key));
      const auto value = ini.constFind(name);
      if (value != ini.cend()) s.set(k.section, k.key, *value);
    }
  }
  for (const Key& k : kKeys) {
    const QString name = envName(k);
    if (env.contains(name)) s.set(k.section, k.key, env.value(name));
  }
  return s;
}

void InstallSettings::applyArguments(const QStringList& arguments) {
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& arg = arguments.at(i);
    for (const Key& k : kKeys) {
      const QString name = argName(k);
      std::optional<QString> value;
      if (arg.startsWith(name + u'=')) {
        value = arg.mid(name.size() + 1);
      } else if (arg == name && i + 1 < arguments.size()) {
        value = arguments.at(++i);
      }
      if (!value) continue;
      if (const QString why = refusal(k, *value); !why.isEmpty()) {
        // The option is named, its value never: it is the secret.
        DiagnosticLog::line(
            QStringLiteral("Argumento %1 ignorado").arg(name),
            why + QStringLiteral("; use o vendrix.ini ou a variável ") + envName(k));
        continue;
      }
      set(k.section, k.key, *value);
    }
  }
}

bool InstallSettings::set(const QString& section, const QString& key, const QString& value) {
  const QString name = section + u'/' + key;
  if (name == u"server/url") {
    serverUrl_ = withSlash(value);
  } else if (name == u"server/cep_url") {
    cepUrl_ = withSlash(value);
  } else if (name == u"ftp/host") {
    ftpHost_ = value.trimmed();
  } else if (name == u"ftp/port") {
    bool ok = false;
    const int port = value.trimmed().toInt(&ok);
    if (ok && port > 0 && port < 65536) ftpPort_ = port;
  } else if (name == u"ftp/user") {
    ftpUser_ = value;
  } else if (name == u"ftp/password") {
    ftpPassword_ = value;
  } else if (name == u"ftp/folder") {
    ftpFolder_ = value.trimmed();
  } else {
    return false;
  }
  return true;
}

QString InstallSettings::describe() const {
  return QStringLiteral("servidor %1, CEP %2, FTP %3@%4:%5/%6 (senha %7)")
      .arg(serverUrl_, cepUrl_, ftpUser_, ftpHost_, QString::number(ftpPort_), ftpFolder_,
           ftpPassword_.isEmpty() ? QStringLiteral("vazia") : QStringLiteral("definida"));
}
