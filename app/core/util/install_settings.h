#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Settings that come with the installation rather than with the representative: where the company
// server, the postal-code service and the backup FTP server are. They are read from vendrix.ini
// beside the program; any value can be replaced for one run by an environment variable
// VENDRIX_<SECTION>_<KEY> (VENDRIX_SERVER_URL) or an argument --<section>-<key>=value
// (--server-url=...). Arguments win over the environment, the environment over the file.
// Secrets come only from the file or the environment: every user of the machine can read the
// arguments of a process.
class InstallSettings {
 public:
  // Built-in values: the stand-in company server on this machine. The FTP backup account has
  // none (the port aside): an installation without one answers no to a backup without trying.
  InstallSettings();

  // The settings of this run: vendrix.ini beside the executable plus the environment, loaded on
  // first use. applyArguments() and setCurrent() change them.
  static InstallSettings& current();
  static void setCurrent(const InstallSettings& settings);

  // Reads `iniPath` (a missing file leaves the built-in values) and then `env`.
  static InstallSettings load(const QString& iniPath, const QProcessEnvironment& env =
                                                          QProcessEnvironment::systemEnvironment());
  static QString defaultIniPath();

  // Takes --server-url=..., --server-cep-url=..., --ftp-host=..., --ftp-port=..., --ftp-user=...,
  // --ftp-folder=... (also "--key value"); other arguments are ignored. A secret
  // (--ftp-password, an address with a user or password) is ignored with a diagnostic line that
  // names the option, never the value.
  void applyArguments(const QStringList& arguments);

  // The company server's base address, always ending with "/" (normally ".../apidados/").
  QString serverUrl() const { return serverUrl_; }
  // The postal-code service's base address, ending with "/"; requests append "ws/<cep>/json/".
  QString cepUrl() const { return cepUrl_; }
  QString ftpHost() const { return ftpHost_; }
  int ftpPort() const { return ftpPort_; }
  QString ftpUser() const { return ftpUser_; }
  QString ftpPassword() const { return ftpPassword_; }
  QString ftpFolder() const { return ftpFolder_; }

  // One line for the diagnostic log; the FTP password is never part of it.
  QString describe() const;

 private:
  // Sets the value named section/key (lower case); unknown names are ignored.
  bool set(const QString& section, const QString& key, const QString& value);

  QString serverUrl_;
  QString cepUrl_;
  QString ftpHost_;
  int ftpPort_ = 21;
  QString ftpUser_;
  QString ftpPassword_;
  QString ftpFolder_;
};
