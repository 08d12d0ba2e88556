// A bulk send (the one send of an order, pedido/envio_pedido.h, for each pending sale) killed with
// SIGKILL at every point between two SQL statements (and once while its post waits for the
// server's answer) never loses an order, never splits one across two numbers, never gives one
// number to two orders, and never calls sent what the server did not receive. Orders the server
// accepted but this machine could not mark are only marked by the next send, however it is killed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include "local/schema.h"
#include "local/sqlite_connection.h"
#include "support/demo_server.h"

namespace {

const QString kEmail = "crash@vendrix.test";

struct Semente {
  QString cliente;
  QString cpf;
  int itens;
  bool endereco;
};

// Two orders are enough to stop the send before, inside and after each step of an order, and
// between two orders; every point costs three runs of the program.
const QList<Semente> kPedidos = {
    {"11", "11111111111", 3, true},
    {"12", "22222222222222", 2, false},
};

class EnvioCrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    ASSERT_TRUE(server_.started()) << server_.startError().toStdString();
    QDir().mkpath(tmp_.filePath("seed/docs"));
    QDir().mkpath(tmp_.filePath("seed/data"));
    semear(tmp_.filePath("seed/docs/" + kEmail + ".db"));
  }

  QString db() const { return tmp_.filePath("run/docs/" + kEmail + ".db"); }

  // A fresh copy of the seeded database and an empty store; the server forgets what it got.
  void recomecar() {
    QDir(tmp_.filePath("run")).removeRecursively();
    QDir().mkpath(tmp_.filePath("run/docs"));
    QDir().mkpath(tmp_.filePath("run/data"));
    ASSERT_TRUE(QFile::copy(tmp_.filePath("seed/docs/" + kEmail + ".db"), db()));
    server_.reset();
  }

  static void semear(const QString& path) {
    SqliteConnection c(path);
    Schema::preparar(c);
    c.exec("INSERT INTO FAIXAS (inicio, fim) VALUES ('1000', '1999')");
    c.exec("INSERT INTO PARAMETR (proxped) VALUES ('1000')");
    c.exec("INSERT INTO DEPTO (sigla, nome) VALUES ('VEN', 'VENDAS'), ('LOG', 'LOGISTICA')");
    int n = 0;
    for (const Semente& s : kPedidos) {
      ++n;
      const QString id = QStringLiteral("2024013123595%1").arg(n, 4, 10, QChar('0'));
      SqliteStatement cli = c.prepare(
          "INSERT INTO CLIENTES (CODCLI, cpf_cnpj, nome, VLRPENDENTE) VALUES (?, ?, ?, '0')");
      cli.bindAll({s.cliente, s.cpf, "Cliente " + s.cliente});
      cli.run();
      SqliteStatement ped = c.prepare(
          "INSERT INTO pedidos (id, cliente, datapedido, obs, envio, forma_pagamento, codtabela, "
          "situacao) VALUES (?, ?, ?, '', 'A', '28 DIAS', '7', 'V')");
      ped.bindAll({id, s.cliente, QStringLiteral("2024-01-%1 10:00:00").arg(10 + n)});
      ped.run();
      for (int i = 1; i <= s.itens; ++i) {
        SqliteStatement it = c.prepare(
            "INSERT INTO pedidos_itens (id_pedido, dt_lan, cod_produto, qtde, valor, obs, custo, "
            "nome_negoc) VALUES (?, ?, ?, '2', '10.5', '', '7.25', 'TABELA')");
        it.bindAll({id, QString::number(i), s.cliente + QString::number(i)});
        it.run();
      }
      SqliteStatement obs = c.prepare(
          "INSERT INTO OBSPEDIDO (id_pedido, sigla, nome, obs) VALUES (?, 'VEN', 'VENDAS', ?)");
      obs.bindAll({id, "NOTA " + s.cliente});
      obs.run();
      if (s.endereco) {
        SqliteStatement epp = c.prepare(
            "INSERT INTO EPPPEDIDO (id_pedido, id_cliente, cep, endereco) VALUES (?, ?, "
            "'01310100', 'Rua')");
        epp.bindAll({id, s.cpf});
        epp.run();
      }
    }
  }

  struct Saida {
    bool morto = false;
    int codigo = 0;
    long statements = 0;
    QString texto;
  };

  QProcess* iniciar(long killAt) {
    auto* p = new QProcess();
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QStringLiteral(VENDRIX_ENVIO_CRASH_CHILD),
             {"--docs", tmp_.filePath("run/docs"), "--data", tmp_.filePath("run/data"), "--server",
              server_.baseUrl(), "--email", kEmail, "--kill-at", QString::number(killAt)});
    return p;
  }

  static Saida terminar(QProcess* p) {
    Saida s;
    EXPECT_TRUE(p->waitForFinished(60000));
    s.morto = p->exitStatus() == QProcess::CrashExit;
    s.codigo = p->exitCode();
    // Only the last lines matter; the diagnostic log comes before them.
    s.texto = QString::fromUtf8(p->readAllStandardOutput());
    for (const QString& l : s.texto.split('\n'))
      if (l.startsWith("STATEMENTS ")) s.statements = l.mid(11).toLong();
    delete p;
    return s;
  }

  Saida rodar(long killAt) { return terminar(iniciar(killAt)); }

  // A statement the marking of an order as sent cannot get past (a full disk, say).
  void marcacaoFalha(bool falha) {
    SqliteConnection c(db());
    c.exec(falha ? QStringLiteral("CREATE TRIGGER falha BEFORE UPDATE OF envio ON pedidos BEGIN "
                                  "SELECT RAISE(ABORT, 'disco cheio simulado'); END")
                 : QStringLiteral("DROP TRIGGER falha"));
  }

  // What the run's store file holds under `key`.
  QString guardado(const QString& key) const {
    QFile f(tmp_.filePath("run/data/box.json"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll())
        .object()
        .value("values")
        .toObject()
        .value(key)
        .toObject()
        .value("v")
        .toString();
  }

  // Field 2 of the header record: the customer's tax number, zeros on the left.
  static QString cpfDe(const QJsonObject& recebido) {
    return recebido.value("recpedid").toString().section('|', 1, 1);
  }

  // The invariants, after any kill. `tudo`: every order must be sent by now.
  void verificar(const std::string& onde, bool tudo) {
    SCOPED_TRACE(onde);
    const QJsonArray recebidos = server_.pedidos();
    QHash<QString, QSet<QString>> cpfsPorNumero, numerosPorCpf;
    for (const QJsonValue& v : recebidos) {
      const QJsonObject o = v.toObject();
      const QString numero = QString::number(o.value("pedido").toString().toLongLong());
      cpfsPorNumero[numero].insert(cpfDe(o));
      numerosPorCpf[cpfDe(o)].insert(numero);
      // What arrived is whole: the items of the order it names.
      const QString itens = o.value("recitens").toString();
      EXPECT_TRUE(itens.isEmpty() || itens.startsWith(o.value("pedido").toString() + '|'));
    }
    // The back office never sees two orders under one number, nor one order under two.
    for (auto it = cpfsPorNumero.cbegin(); it != cpfsPorNumero.cend(); ++it)
      EXPECT_EQ(it.value().size(), 1) << "número " << it.key().toStdString();
    for (auto it = numerosPorCpf.cbegin(); it != numerosPorCpf.cend(); ++it)
      EXPECT_EQ(it.value().size(), 1) << "cliente " << it.key().toStdString();

    SqliteConnection c(db());
    SqliteStatement ic = c.prepare("PRAGMA integrity_check");
    ASSERT_TRUE(ic.step());
    EXPECT_EQ(ic.value(0).toString(), "ok");
    SqliteStatement dup = c.prepare(
        "SELECT count(*) FROM (SELECT cast(id as integer) FROM pedidos GROUP BY 1 HAVING "
        "count(*) > 1)");
    ASSERT_TRUE(dup.step());
    EXPECT_EQ(dup.value(0).toInt(), 0) << "dois pedidos com o mesmo número";

    for (const Semente& s : kPedidos) {
      SCOPED_TRACE(s.cliente.toStdString());
      SqliteStatement p = c.prepare("SELECT id, envio FROM pedidos WHERE cliente = ?");
      p.bindAll({s.cliente});
      ASSERT_TRUE(p.step()) << "pedido perdido";
      const QString id = p.value(0).toString();
      const QString envio = p.value(1).toString();
      EXPECT_FALSE(p.step()) << "pedido duplicado";

      // All its items, its note and its address under its one number.
      const auto donos = [&c](const QString& sql, const QString& chave) {
        SqliteStatement st = c.prepare(sql);
        st.bindAll({chave});
        QMap<QString, int> out;
        while (st.step()) out[st.value(0).toString()] += 1;
        return out;
      };
      const auto itens =
          donos("SELECT id_pedido FROM pedidos_itens WHERE cod_produto LIKE ? || '_'", s.cliente);
      EXPECT_EQ(itens, (QMap<QString, int>{{id, s.itens}}));
      EXPECT_EQ(donos("SELECT id_pedido FROM OBSPEDIDO WHERE obs = ?", "NOTA " + s.cliente),
                (QMap<QString, int>{{id, 1}}));
      if (s.endereco) {
        EXPECT_EQ(donos("SELECT id_pedido FROM EPPPEDIDO WHERE id_cliente = ?", s.cpf),
                  (QMap<QString, int>{{id, 1}}));
      }

      const QString cpf = s.cpf.rightJustified(14, '0');
      if (envio == "E") {
        // Sent means the server has it, under this number.
        EXPECT_TRUE(numerosPorCpf.value(cpf).contains(id))
            << "enviado sem chegar: " << id.toStdString();
      } else {
        EXPECT_EQ(envio, "A");
        EXPECT_FALSE(tudo) << "pendente no fim: " << id.toStdString();
        // At the server already? Then only under the number it still holds.
        if (numerosPorCpf.contains(cpf)) {
          EXPECT_TRUE(numerosPorCpf.value(cpf).contains(id));
        }
      }
    }
  }

  QTemporaryDir tmp_;
  DemoServer server_;
};

TEST_F(EnvioCrashTest, KilledBetweenAnyTwoStatementsLosesAndDoublesNothing) {
  recomecar();
  const Saida limpo = rodar(0);
  ASSERT_EQ(limpo.codigo, 0) << limpo.texto.toStdString();
  ASSERT_GT(limpo.statements, 20);
  verificar("envio sem falhas", true);

  int mortes = 0;
  for (long k = 1; k <= limpo.statements; ++k) {
    recomecar();
    const Saida primeiro = rodar(k);
    ASSERT_TRUE(primeiro.morto) << "kill-at " << k << ": " << primeiro.texto.toStdString();
    ++mortes;
    verificar("morto no comando " + std::to_string(k), false);
    // Every third time the next send is killed too, somewhere else (a crash while recovering).
    if (k % 3 == 0) {
      rodar((k * 7) % limpo.statements + 1);
      verificar("segunda morte após " + std::to_string(k), false);
    }
    const Saida fim = rodar(0);
    ASSERT_EQ(fim.codigo, 0) << fim.texto.toStdString();
    verificar("recuperado após " + std::to_string(k), true);
    if (HasFailure()) break;
  }
  EXPECT_EQ(mortes, limpo.statements);
  std::printf("%d pontos de morte cobertos\n", mortes);
}

TEST_F(EnvioCrashTest, KilledWhileThePostWaitsForTheAnswer) {
  recomecar();
  // The server takes the first order and answers late; the program dies meanwhile.
  server_.setFault("post_json_pedidos.php", "delay=30000&times=1");
  QProcess* p = iniciar(0);
  QTRY_VERIFY_WITH_TIMEOUT(server_.pedidos().size() == 1, 30000);
  p->kill();
  const Saida morto = terminar(p);
  EXPECT_TRUE(morto.morto);
  verificar("morto durante o envio", false);

  const QString primeiro = server_.pedidos().first().toObject().value("pedido").toString();
  // The number it went with was on the disk before the post: the next numbering goes past it
  // (the bulk send reserves the numbers of all its orders at once; a kill leaves those not taken
  // unused).
  EXPECT_GE(guardado("ultimopedido").toLongLong(), primeiro.toLongLong());
  server_.setFault("post_json_pedidos.php", "delay=0");
  const Saida fim = rodar(0);
  ASSERT_EQ(fim.codigo, 0) << fim.texto.toStdString();
  verificar("recuperado", true);
  // The order went again under the number it had.
  const QJsonArray tudo = server_.pedidos();
  ASSERT_EQ(tudo.size(), 1 + kPedidos.size());
  EXPECT_EQ(tudo[1].toObject().value("pedido").toString(), primeiro);
}

TEST_F(EnvioCrashTest, AcceptedButNotMarkedIsOnlyMarkedAfterAnyKill) {
  // Both orders reach the server, neither can be marked: they stay pending, at the server under
  // the numbers they hold.
  recomecar();
  marcacaoFalha(true);
  const Saida aceitos = rodar(0);
  ASSERT_EQ(aceitos.codigo, 0) << aceitos.texto.toStdString();
  EXPECT_TRUE(aceitos.texto.contains("SENT \n")) << aceitos.texto.toStdString();
  EXPECT_TRUE(aceitos.texto.contains("não foi marcado como enviado aqui"));
  ASSERT_EQ(server_.pedidos().size(), kPedidos.size());
  verificar("aceitos e não marcados", false);
  marcacaoFalha(false);
  const Saida medida = rodar(0);
  ASSERT_EQ(medida.codigo, 0) << medida.texto.toStdString();
  verificar("marcados", true);
  EXPECT_EQ(server_.pedidos().size(), kPedidos.size());  // marked, not posted again

  // The marking run killed at each of its statements: the next run only marks, never posts.
  for (long k = 1; k <= medida.statements; ++k) {
    recomecar();
    marcacaoFalha(true);
    ASSERT_EQ(rodar(0).codigo, 0);
    marcacaoFalha(false);
    ASSERT_TRUE(rodar(k).morto) << "kill-at " << k;
    verificar("marcação morta no comando " + std::to_string(k), false);
    const Saida fim = rodar(0);
    ASSERT_EQ(fim.codigo, 0) << fim.texto.toStdString();
    verificar("marcação recuperada após " + std::to_string(k), true);
    EXPECT_EQ(server_.pedidos().size(), kPedidos.size()) << "kill-at " << k;
    if (HasFailure()) break;
  }
}

}  // namespace
