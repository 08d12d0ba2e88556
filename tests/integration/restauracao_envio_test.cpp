#include <QDir>
#include <QFileInfo>

#include "backup/backup_bd.h"
#include "features/pedido/pedido_repository_impl.h"
#include "features/pedido_enviar/pedido_enviar_controller.h"
#include "support/ftp_server.h"
#include "support/pedido_fixture.h"
#include "util/install_settings.h"

namespace {

// The whole road against real servers on loopback: the stand-in company server takes the
// orders, a real FTP server keeps the backups.
class RestauracaoEnvioTest : public PedidoFixture {
 protected:
  void SetUp() override {
    PedidoFixture::SetUp();
    ASSERT_TRUE(ftp_.started()) << ftp_.startError().toStdString();
    savedTmp_ = qgetenv("TMPDIR");
    ASSERT_TRUE(QDir().mkpath(tmp.filePath("tmp")));
    qputenv("TMPDIR", QFile::encodeName(tmp.filePath("tmp")));
    InstallSettings::setCurrent(ftp_.settings());
    ctrl_ = std::make_unique<PedidoEnviarController>(std::make_shared<PedidoRepositoryImpl>(api_));
    cliente("77", "12345678901");
    cliente("78", "98765432000199");
    departamentos({"COMPRAS", "FINANCEIRO", "LOGISTICA", "VENDAS", "FISCAL"});
    await(db().insert("PRODUTOS", {{"codigo", "9"}, {"nome", "ARROZ"}}));
  }
  void TearDown() override {
    ctrl_.reset();
    InstallSettings::setCurrent(InstallSettings::load(QString(), QProcessEnvironment()));
    if (savedTmp_.isNull())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", savedTmp_);
    PedidoFixture::TearDown();
  }

  // What the bulk send lists, and what it sends.
  QStringList pendentes() {
    await(ctrl_->buscarPedidos());
    QStringList out;
    for (const QVariantMap& p : ctrl_->state().pedidos) out.append(p.value("id").toString());
    return out;
  }
  QStringList enviar() {
    await(ctrl_->buscarPedidos());
    return await(ctrl_->enviarPedidos()).numeros;
  }
  static QStringList numerosRecebidos() {
    QStringList out;
    for (const QJsonValue& v : recebidos()) out.append(v.toObject().value("pedido").toString());
    return out;
  }
  QStringList guardados() const {
    return QDir(docs()).entryList({"rep@vendrix.test.db.anterior-*"}, QDir::Files);
  }

  FtpServer ftp_;
  QByteArray savedTmp_;
  std::unique_ptr<PedidoEnviarController> ctrl_;
};

// Back up, send, restore: the order is still sent under its number, the bulk send has nothing
// to send, and the file the restore replaced is kept aside.
TEST_F(RestauracaoEnvioTest, UmPedidoEnviadoDepoisDoBackupNaoVoltaASerEnviado) {
  pedido("20260210090000123", "77", {{"9", "2", "10", "5"}}, "2026-02-10 09:00:00.123");
  ASSERT_TRUE(await(db().backupBD()));

  EXPECT_EQ(enviar(), QStringList{"1234"});
  EXPECT_EQ(numerosRecebidos(), QStringList{"001234"});

  BackupBD backup(db(), FtpSettings::from(InstallSettings::current()));
  const ResultadoRestauracao r = await(backup.restaurar(false));
  ASSERT_EQ(r.resultado, RestauracaoBD::restaurado);
  EXPECT_EQ(r.enviadosMantidos, 1);
  EXPECT_EQ(ids(), QStringList{"1234"});
  EXPECT_EQ(envio("1234"), "E");
  EXPECT_EQ(itensDe("1234"), 1);
  EXPECT_EQ(pendentes(), QStringList());
  EXPECT_EQ(enviar(), QStringList());
  EXPECT_EQ(numerosRecebidos(), QStringList{"001234"});  // once, under one number
  EXPECT_EQ(guardados().size(), 1);
  EXPECT_EQ(QFileInfo(r.arquivoAnterior).fileName(), guardados().value(0));
}

// An order whose post had no answer when the backup was restored goes again under the same
// number, as it would have without the restore; a new one still gets the next number.
TEST_F(RestauracaoEnvioTest, UmPedidoSemRespostaDoServidorVoltaComOMesmoNumero) {
  pedido("20260210090000123", "77", {{"9", "2", "10", "5"}}, "2026-02-10 09:00:00.123");
  pedido("20260210100000456", "78", {{"9", "1", "10", "5"}}, "2026-02-10 10:00:00.456");
  ASSERT_TRUE(await(db().backupBD()));

  api_->setTimeouts(2000, 300);
  server_->setFault("post_json_pedidos.php", "delay=1500&times=1");
  EXPECT_EQ(enviar(), QStringList());
  EXPECT_EQ(numerosRecebidos(), QStringList{"001234"});
  ASSERT_TRUE(await(PedidoOutbox::emCurso("1234")));

  BackupBD backup(db(), FtpSettings::from(InstallSettings::current()));
  const ResultadoRestauracao r = await(backup.restaurar(true));
  ASSERT_EQ(r.resultado, RestauracaoBD::restaurado);
  EXPECT_EQ(r.emEnvioMantidos, 1);
  EXPECT_TRUE(await(PedidoOutbox::emCurso("1234")));

  api_->setTimeouts(5000, 5000);
  EXPECT_EQ(enviar(), QStringList({"1234", "1235"}));
  EXPECT_EQ(numerosRecebidos(), QStringList({"001234", "001234", "001235"}));
  EXPECT_EQ(pendentes(), QStringList());
}

// An order the server accepted but that could not be marked as sent is only marked by the next
// send, never posted again; a restore carries that state (the outbox's whole row) into the copy,
// whether the backup was taken before the order was numbered or while its post was in course.
TEST_F(RestauracaoEnvioTest, UmPedidoAceitoENaoMarcadoSoEMarcadoDepoisDaRestauracao) {
  for (const bool backupEmCurso : {false, true}) {
    SCOPED_TRACE(backupEmCurso ? "backup com o envio em curso" : "backup antes do envio");
    server_->reset();
    await(db().deleteAll("pedidos"));
    await(db().deleteAll("pedidos_itens"));
    await(db().deleteAll("app_envio_em_curso"));
    faixa("1000", "1999", "1233");
    BOX.write("ultimopedido", 0);
    pedido("20260210090000123", "77", {{"9", "2", "10", "5"}}, "2026-02-10 09:00:00.123");
    if (!backupEmCurso) ASSERT_TRUE(await(db().backupBD()));

    // The post gets no answer in time, but the server takes the order.
    api_->setTimeouts(2000, 300);
    server_->setFault("post_json_pedidos.php", "delay=1500&times=1");
    EXPECT_EQ(enviar(), QStringList());
    api_->setTimeouts(5000, 5000);
    ASSERT_EQ(await(PedidoOutbox::estado("1234")), PedidoOutbox::Estado::emCurso);
    if (backupEmCurso) ASSERT_TRUE(await(db().backupBD()));
    // Its answer came and said yes, but the marking failed: the outbox remembers the yes.
    await(PedidoOutbox::marcarAceito("1234"));
    [&] { QTRY_COMPARE_WITH_TIMEOUT(numerosRecebidos(), QStringList{"001234"}, 5000); }();

    BackupBD backup(db(), FtpSettings::from(InstallSettings::current()));
    const ResultadoRestauracao r = await(backup.restaurar(true));
    ASSERT_EQ(r.resultado, RestauracaoBD::restaurado);
    EXPECT_EQ(await(PedidoOutbox::estado("1234")), PedidoOutbox::Estado::aceito);

    enviar();
    EXPECT_EQ(envio("1234"), "E");
    EXPECT_EQ(numerosRecebidos(), QStringList{"001234"});  // once, never posted again
    EXPECT_EQ(pendentes(), QStringList());
  }
}

}  // namespace
