/*
 * Covers AuthModel's reading and writing of JSON and the session kept by Util. salvarSessao stores
 * the login in BOX under "auth" without passwords; AUTH() reads it back after a restart;
 * encerrarSessao forgets it; and idEmpresa/codigoVendedor fall back to the stored session.
 * TempStore gives a private store whose restart() simulates a new run, and resetAUTH drops the
 * cached session so the next AUTH() reads again.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "exceptions/repository_exception.h"
#include "local/box.h"
#include "local/secret_store.h"
#include "model/auth_model.h"
#include "support/temp_store.h"
#include "local/sessao.h"
#include "util/util.h"

namespace {

// The 22 field names in the order toRawJson writes them. Tests index them by position: the first
// 18 default to empty text and the last four to "0".
const char* const kKeys[] = {"id",
                             "codigo",
                             "nome",
                             "email",
                             "senha",
                             "id_empresa",
                             "cel",
                             "host",
                             "hostftp",
                             "porta",
                             "usuarioftp",
                             "senhaftp",
                             "ftpenviar",
                             "ftpreceber",
                             "ftpfotos",
                             "caminhohttp",
                             "apisite",
                             "logotipo",
                             "blq_credito_cliente",
                             "mostrarestoque",
                             "faixa_online",
                             "desp_fixas"};

// Gives an empty object when the text is not a JSON object.
QJsonObject parse(const QString& text) {
  return QJsonDocument::fromJson(text.toUtf8()).object();
}

// What a login answer looks like, with both passwords filled in by the server.
AuthModel loginAnswer() {
  // Every field is filled, with escaped quotes in nome, so a round trip can be compared field by
  // field.
  return AuthModel::fromJson(parse(R"({"id":"17","codigo":"0042","nome":"Ana \"Rep\" Souza",
      "email":"ana@example.com","senha":"s3nh@-do-servidor","id_empresa":"9","cel":"11999990000",
      "host":"srv.example.com","hostftp":"ftp.example.com","porta":"21","usuarioftp":"ana",
      "senhaftp":"ftp-s3gredo","ftpenviar":"/env","ftpreceber":"/rec",
      "ftpfotos":"https://img.example.com/","caminhohttp":"/api","apisite":"https://example.com",
      "logotipo":"logo.png","blq_credito_cliente":"1","mostrarestoque":"1","faixa_online":"0",
      "desp_fixas":"12.50"})"));
}

TEST(AuthModel, MissingKeysReadAsEmptyOrZero) {
  // codigo is present but empty, id is a number, and porta is null.
  const AuthModel model = AuthModel::fromJson(parse(R"({"codigo":"", "id": 12, "porta": null})"));
  const QJsonObject json = model.toJson();
  for (int i = 0; i < 22; ++i) {
    SCOPED_TRACE(kKeys[i]);
    // Index 0 (id) keeps the number as "12", index 1 (codigo) stays empty, missing text fields
    // read as empty, and the last four read as "0".
    const QString expected = i == 1 ? "" : i == 0 ? "12" : i < 18 ? "" : "0";
    EXPECT_EQ(json.value(kKeys[i]).toString(), expected);
  }
  ASSERT_TRUE(model.codigo.has_value());  // an empty codigo still counts as logged in
  ASSERT_TRUE(model.blq_credito_cliente.has_value());
  EXPECT_EQ(*model.blq_credito_cliente, "0");
  // A null in the JSON is read as a present empty string.
  EXPECT_EQ(*model.porta, "");
}

TEST(AuthModel, RawJsonKeepsKeyOrderAndWritesAbsentFieldsAsDefaults) {
  AuthModel model;  // every field absent
  // Quotes, a backslash and a newline check that the raw writer escapes its text.
  model.nome = QString::fromUtf8("José \"Zé\" \\ Ávila\n");
  const QString raw = model.toRawJson();
  int last = -1;
  for (const char* key : kKeys) {
    // Each key must appear after the previous one, so the order matches kKeys.
    const int at = raw.indexOf(QString("\"%1\":").arg(key));
    ASSERT_GT(at, last) << key;
    last = at;
  }
  const QJsonObject back = parse(raw);
  ASSERT_EQ(back.size(), 22);
  EXPECT_EQ(back.value("nome").toString(), *model.nome);
  EXPECT_EQ(back.value("email").toString(), "");
  EXPECT_EQ(back.value("desp_fixas").toString(), "0");
  // toRawJson and toJson describe the same object.
  EXPECT_EQ(back, model.toJson());

  const AuthModel full = loginAnswer();
  EXPECT_EQ(AuthModel::fromJson(parse(full.toRawJson())), full);
}

TEST(AuthModel, CopyWithReplacesOnlyGivenFieldsAndCannotResetToAbsent) {
  AuthModel model;
  model.codigo = "1";
  model.host = "a";
  EXPECT_EQ(model.copyWith({}), model);
  // A nullopt in copyWith means "keep", so host stays "a". Only a value, even an empty one, can
  // replace a field; nothing can reset one to absent.
  const AuthModel changed = model.copyWith({.nome = "Bia", .host = std::nullopt});
  EXPECT_EQ(changed.nome, std::optional<QString>("Bia"));
  EXPECT_EQ(changed.host, std::optional<QString>("a"));
  EXPECT_EQ(changed.codigo, std::optional<QString>("1"));
  EXPECT_FALSE(changed.email.has_value());
  EXPECT_EQ(model.copyWith({.codigo = ""}).codigo, std::optional<QString>(""));
}

TEST(Session, LoginSurvivesRestartWithoutPasswordsInTheClear) {
  TempStore store;
  const AuthModel answer = loginAnswer();
  BOX.write("usuario", QString("ana"));
  SecretStore::writeProtected("senha", "minha senha secreta");
  BOX.write("lembrar", true);
  Util::salvarSessao(answer);
  // Memory keeps the server's passwords; only what is stored is stripped.
  EXPECT_EQ(Util::AUTH(), answer);  // memory keeps what the server sent

  // After the restart, AUTH() reads the stored session.
  ASSERT_TRUE(store.restart());
  const AuthModel restored = Util::AUTH();
  EXPECT_EQ(restored.codigo, answer.codigo);
  EXPECT_EQ(restored.nome, answer.nome);
  EXPECT_EQ(restored.desp_fixas, std::optional<QString>("12.50"));
  // The passwords come back as empty strings, not absent.
  EXPECT_EQ(restored.senha, std::optional<QString>(""));
  EXPECT_EQ(restored.senhaftp, std::optional<QString>(""));
  const QJsonObject stored = parse(BOX.read("auth").toString());
  EXPECT_EQ(stored.value("senha").toString(), "");
  EXPECT_EQ(stored.value("senhaftp").toString(), "");
  // The remembered login password is stored apart from the session and survives it.
  EXPECT_EQ(SecretStore::readProtected("senha"), "minha senha secreta");
  EXPECT_EQ(BOX.read("usuario").toString(), "ana");

  // Reads the raw store file to prove no password text reached the disk.
  QFile file(Box::defaultFilePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray onDisk = file.readAll();
  EXPECT_FALSE(onDisk.contains("minha senha secreta"));
  EXPECT_FALSE(onDisk.contains("s3nh@-do-servidor"));
  EXPECT_FALSE(onDisk.contains("ftp-s3gredo"));

  // Logout forgets the session only; after another start nobody is logged in.
  Util::encerrarSessao();
  EXPECT_FALSE(Util::AUTH().codigo.has_value());
  ASSERT_TRUE(store.restart());
  EXPECT_FALSE(BOX.contains("auth"));
  EXPECT_FALSE(Util::AUTH().codigo.has_value());
  EXPECT_EQ(BOX.read("usuario").toString(), "ana");
  EXPECT_EQ(SecretStore::readProtected("senha"), "minha senha secreta");
}

// For each stored form of "auth": absent or empty text means nobody is logged in, and an object
// with codigo, even an empty one, means logged in. Malformed JSON or a non-object throws
// RepositoryException.
TEST(Session, FirstReadOfAuth) {
  TempStore store;
  struct Case {
    QVariant stored;
    bool throws;
    bool loggedIn;
  } const cases[] = {
      {QVariant(), false, false},
      {QString(""), false, false},
      {QString(R"({"codigo":""})"), false, true},
      {QString(R"({"codigo":"7","nome":"X"})"), false, true},
      {QString("{\"codigo\":"), true, false},
      {QString("[1]"), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.toString().toStdString());
    BOX.write("auth", c.stored);
    Util::resetAUTH();
    if (c.throws) {
      EXPECT_THROW(Util::AUTH(), RepositoryException);
      continue;
    }
    EXPECT_EQ(Util::AUTH().codigo.has_value(), c.loggedIn);
  }
}

// When a field is absent or empty in memory, idEmpresa and codigoVendedor take it from the stored
// session. A non-empty value in memory wins.
TEST(Session, CompanyAndCodeFallBackToTheStoredSession) {
  TempStore store;
  BOX.write("auth", QString(R"({"codigo":"0042","id_empresa":"9"})"));
  AuthModel inMemory;  // as after a settings edit that lost the two fields
  inMemory.nome = "Ana";
  Util::setAUTH(inMemory);
  EXPECT_EQ(Util::idEmpresa(), "9");
  EXPECT_EQ(Util::codigoVendedor(), "0042");

  inMemory.id_empresa = "";  // empty in memory: the upload also takes the stored value
  inMemory.codigo = "0777";
  Util::setAUTH(inMemory);
  EXPECT_EQ(Util::idEmpresa(), "9");
  EXPECT_EQ(Util::codigoVendedor(), "0777");

  // With neither memory nor store holding the fields, both read as empty.
  BOX.write("auth", QVariant());
  Util::setAUTH(AuthModel{});
  EXPECT_EQ(Util::idEmpresa(), "");
  EXPECT_EQ(Util::codigoVendedor(), "");
}

// Side 0 pads on the left and any other value on the right. Longer text keeps its first
// characters. A width of zero or less gives an empty result, an empty fill leaves the text
// unpadded, and a longer fill is repeated and cut ("ab" gives "aba" before "x"). Widths count code
// points.
TEST(Util, CompletarDados) {
  struct Case {
    QString value;
    int width;
    QString fill;
    int side;
    QString expected;
  } const cases[] = {
      {"42", 6, "0", 0, "000042"},
      {"42", 11, "0", 0, "00000000042"},
      {"Ana", 6, " ", 1, "Ana   "},
      {"Ana", 6, " ", 7, "Ana   "},
      {"123456", 6, "0", 0, "123456"},
      {"1234567", 6, "0", 0, "123456"},  // longer: the first characters stay
      {"São João", 5, " ", 1, "São J"},  // widths count characters, not bytes
      {"ção", 5, " ", 1, "ção  "},
      {"", 3, "0", 0, "000"},
      {"x", 0, "0", 0, ""},
      {"x", -2, "0", 0, ""},
      {"x", 3, "", 0, "x"},
      {"x", 4, "ab", 0, "abax"},
      // A letter outside the basic plane is one character, though two UTF-16 units.
      {QString::fromUtf8("\xF0\x9D\x84\x9E"
                         "ab"),
       4, " ", 1,
       QString::fromUtf8("\xF0\x9D\x84\x9E"
                         "ab ")},
      {QString::fromUtf8("a\xF0\x9D\x84\x9E\xF0\x9D\x84\x9E"), 2, " ", 1,
       QString::fromUtf8("a\xF0\x9D\x84\x9E")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.toStdString() + "/" + std::to_string(c.width));
    EXPECT_EQ(Util::completarDados(c.value, c.width, c.fill, c.side), c.expected);
  }
}

}  // namespace
