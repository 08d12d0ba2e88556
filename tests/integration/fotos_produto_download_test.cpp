#include "fotos/fotos_produto_download.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTimer>

#include "fotos/foto_downloader.h"
#include "fotos/fotos_produto.h"
#include "support/demo_server.h"
#include "support/file_size_limit.h"
#include "support/temp_store.h"
#include "support/with_demo_server.h"
#include "util/cancel_token.h"

// The stand-in server's photos: a code ending in 3 exists only as PNG, 5 answers an HTML page
// with status 200, 7 has no photo at all, any other code is a JPEG.
namespace {

const QByteArray kAntiga = "foto guardada antes";

class FotosDownloadTest : public WithDemoServer<::testing::Test> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_->started()) << server_->startError().toStdString();
    server_->reset();
    store_ = std::make_unique<TempStore>();
    AuthModel auth;
    auth.email = "rep@vendrix.test";
    auth.ftpfotos = server_->rootUrl();
    Util::setAUTH(auth);
  }
  void TearDown() override { store_.reset(); }

  static QString pasta() { return FotosProduto::pastaFotos(); }
  static QString local(const QString& nome) { return QDir(pasta()).filePath(nome); }
  static void guardarAntiga(const QString& nome) {
    QDir().mkpath(pasta());
    QFile f(local(nome));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kAntiga);
  }
  static QByteArray conteudo(const QString& nome) {
    QFile f(local(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Only the photos: no temporary file of an abandoned download is left beside them.
  static QStringList arquivos() {
    return QDir(pasta()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  }
  static FotosProduto::FotoBuscada buscar(const QString& codigo) {
    return QCoro::waitFor(FotosProduto::buscarFoto(
        FotosProduto::caminhoRelativo(*FotosProduto::nomeArquivoFoto(codigo))));
  }

  std::unique_ptr<TempStore> store_;
};

bool isJpeg(const QByteArray& b) {
  return b.startsWith("\xFF\xD8");
}
bool isPng(const QByteArray& b) {
  return b.startsWith("\x89PNG");
}

TEST_F(FotosDownloadTest, FolderIsCreatedOnceAndThenFound) {
  const QString shown = QDir::toNativeSeparators(pasta());
  ASSERT_FALSE(QFileInfo::exists(pasta()));
  testing::internal::CaptureStdout();
  QCoro::waitFor(FotosProduto::verificarExistenciaEPasta());
  const std::string first = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(QFileInfo(pasta()).isDir());
  EXPECT_EQ(first, ("Pasta criada com sucesso em: " + shown + "\n").toStdString());

  testing::internal::CaptureStdout();
  QCoro::waitFor(FotosProduto::verificarExistenciaEPasta());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            ("A pasta já existe em: " + shown + "\n").toStdString());
}

TEST_F(FotosDownloadTest, JpegIsStoredPrivatelyUnderTheDocumentsFolder) {
  QCoro::waitFor(FotosProduto::verificarExistenciaEPasta());
  const QString path = QCoro::waitFor(FotosProduto::checkIfPhotoExists("\\img\\p1_hq.jpg"));
  EXPECT_EQ(path, QDir(store_->path("documents")).filePath("img/p1_hq.jpg"));
  EXPECT_TRUE(isJpeg(conteudo("p1_hq.jpg")));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(arquivos(), QStringList{"p1_hq.jpg"});
}

TEST_F(FotosDownloadTest, WhatTheServerAnswersDecidesWhetherTheStoredPhotoChanges) {
  const struct {
    const char* nome;
    const char* codigo;
    QString endpointFault;  // fault on the photo endpoint, empty for none
    FotoDownloadResult resultado;
    bool (*novo)(const QByteArray&);  // null: the earlier photo must stay
  } cases[] = {
      // 404 for the JPEG, then the PNG: its bytes are kept under the ".jpg" name.
      {"png after 404", "13", {}, FotoDownloadResult::gravada, isPng},
      {"html with 200", "15", {}, FotoDownloadResult::html, nullptr},
      {"missing on both", "17", {}, FotoDownloadResult::falhou, nullptr},
      // A redirect is not followed: its body is the photo (the Location leads to a 404 page).
      {"3xx with picture", "11", "redirect=302", FotoDownloadResult::gravada, isJpeg},
      {"3xx with a page", "11", "status=301", FotoDownloadResult::html, nullptr},
      {"server error", "11", "status=500", FotoDownloadResult::falhou, nullptr},
      {"empty body", "11", "body=", FotoDownloadResult::vazia, nullptr},
      // The connection drops halfway through the JPEG (and through the PNG asked next).
      {"cut midway", "11", "abort=1", FotoDownloadResult::falhou, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nome);
    server_->reset();
    if (!c.endpointFault.isEmpty()) server_->setFault("fotos", c.endpointFault);
    const QString nome = *FotosProduto::nomeArquivoFoto(c.codigo);
    guardarAntiga(nome);
    const FotosProduto::FotoBuscada foto = buscar(c.codigo);
    EXPECT_EQ(foto.caminho, local(nome));
    EXPECT_EQ(foto.resultado, c.resultado);
    if (c.novo)
      EXPECT_TRUE(c.novo(conteudo(nome)));
    else
      EXPECT_EQ(conteudo(nome), kAntiga);
    EXPECT_EQ(arquivos(), QStringList{nome});
    QFile::remove(local(nome));
  }
}

TEST_F(FotosDownloadTest, LimitsGiveUpWithoutTouchingTheStoredPhoto) {
  const struct {
    const char* nome;
    QString fault;
    FotoDownloader::Limits limits;
  } cases[] = {
      {"silent server", "delay=3000", {.idleMs = 200}},
      {"total deadline", "delay=3000", {.totalMs = 200}},
      {"size cap", {}, {.maxBytes = 64}},
  };
  const QString nome = QStringLiteral("p21_hq.jpg");
  const QUrl url(server_->rootUrl() + "/public/fotos/" + nome);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nome);
    server_->reset();
    if (!c.fault.isEmpty()) server_->setFault("fotos", c.fault);
    guardarAntiga(nome);
    FotoDownloader downloader;
    downloader.setLimits(c.limits);
    // Had it waited, the server's answer would have replaced the stored photo.
    EXPECT_EQ(QCoro::waitFor(downloader.downloadAndSave(url, local(nome))),
              FotoDownloadResult::falhou);
    EXPECT_EQ(conteudo(nome), kAntiga);
    EXPECT_EQ(arquivos(), QStringList{nome});
  }
}

TEST_F(FotosDownloadTest, AFullDiskKeepsTheStoredPhoto) {
  // A small photo fits Qt's write buffer: written at the end, where a failure went unnoticed and
  // a cut photo replaced the stored one.
  const QString nome = QStringLiteral("p21_hq.jpg");
  const QUrl url(server_->rootUrl() + "/public/fotos/" + nome);
  guardarAntiga(nome);
  FotoDownloader downloader;
  FotoDownloadResult resultado = FotoDownloadResult::gravada;
  {
    FileSizeLimit full(64);
    ASSERT_TRUE(full.ok());
    resultado = QCoro::waitFor(downloader.downloadAndSave(url, local(nome)));
  }
  EXPECT_EQ(resultado, FotoDownloadResult::falhou);
  EXPECT_EQ(conteudo(nome), kAntiga);
  EXPECT_EQ(arquivos(), QStringList{nome});

  // With room again the photo is replaced whole.
  EXPECT_EQ(QCoro::waitFor(downloader.downloadAndSave(url, local(nome))),
            FotoDownloadResult::gravada);
  EXPECT_TRUE(isJpeg(conteudo(nome)));
}

TEST_F(FotosDownloadTest, NoServerOrNoAddressKeepsTheStoredPhoto) {
  guardarAntiga("p1_hq.jpg");
  AuthModel auth = Util::AUTH();
  auth.ftpfotos = QString();
  Util::setAUTH(auth);
  EXPECT_EQ(buscar("1").resultado, FotoDownloadResult::falhou);
  EXPECT_EQ(conteudo("p1_hq.jpg"), kAntiga);

  // A port where nothing listens (the server's own port once it is gone is not reliable, so
  // port 1, which is never served here).
  auth.ftpfotos = QStringLiteral("http://127.0.0.1:1");
  Util::setAUTH(auth);
  const FotosProduto::FotoBuscada foto = buscar("1");
  EXPECT_EQ(foto.caminho, local("p1_hq.jpg"));
  EXPECT_EQ(foto.resultado, FotoDownloadResult::falhou);
  EXPECT_EQ(conteudo("p1_hq.jpg"), kAntiga);
}

TEST_F(FotosDownloadTest, AllPhotosLoopReportsProgressAndSkipsCodesThatAreNotNumbers) {
  QList<std::pair<int, int>> progress;
  const QStringList codigos{"1", "abc", "0013", "15", "17", "2"};
  const FotosProduto::ResultadoBaixaFotos r =
      QCoro::waitFor(FotosProduto::baixarTodasFotos(codigos, [&](int atual, int total) {
        progress.append({atual, total});
      }));
  EXPECT_EQ(progress, (QList<std::pair<int, int>>{{1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 6}}));
  EXPECT_EQ(r.total, 6);
  EXPECT_EQ(r.processadas, 6);
  EXPECT_EQ(r.gravadas, 3);
  EXPECT_FALSE(r.cancelada);
  // The code that is not a number fetched nothing, and the loop went on after it.
  EXPECT_EQ(arquivos(), (QStringList{"p13_hq.jpg", "p1_hq.jpg", "p2_hq.jpg"}));
}

TEST_F(FotosDownloadTest, CancellingStopsTheLoopAndTheDownloadInFlight) {
  // The first photo comes at once; from the second on the server answers only after 5 s, and the
  // loop is cancelled while it waits (had the download gone on, p2 would have been replaced).
  guardarAntiga("p2_hq.jpg");
  CancelToken token;
  int ticks = 0;
  QTimer ticker;  // the window's thread keeps running while the loop waits
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(20);
  QList<int> reached;
  auto progresso = [&](int atual, int) {
    reached.append(atual);
    if (atual == 2) {
      server_->setFault("fotos", "delay=5000");
      QTimer::singleShot(300, &token, &CancelToken::cancel);
    }
  };
  const FotosProduto::ResultadoBaixaFotos r =
      QCoro::waitFor(FotosProduto::baixarTodasFotos({"1", "2", "4", "6"}, progresso, &token));
  EXPECT_TRUE(r.cancelada);
  EXPECT_EQ(reached, (QList<int>{1, 2}));
  EXPECT_EQ(r.gravadas, 1);
  EXPECT_GT(ticks, 5);
  EXPECT_EQ(conteudo("p2_hq.jpg"), kAntiga);
  EXPECT_EQ(arquivos(), (QStringList{"p1_hq.jpg", "p2_hq.jpg"}));
}

}  // namespace
