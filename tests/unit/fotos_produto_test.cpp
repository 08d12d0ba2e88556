#include "fotos/fotos_produto.h"

#include <gtest/gtest.h>

#include <QDir>

#include "fotos/foto_downloader.h"
#include "support/temp_store.h"

namespace {

TEST(FotosProdutoNomes, FileNameReadsTheCodeAsAWholeNumber) {
  const struct {
    const char* codigo;
    std::optional<QString> nome;
  } cases[] = {
      {"00123", QStringLiteral("p123_hq.jpg")},
      {" 42 ", QStringLiteral("p42_hq.jpg")},
      {"0", QStringLiteral("p0_hq.jpg")},
      {"12A", std::nullopt},
      {"1.5", std::nullopt},
      {"", std::nullopt},
      {"../1", std::nullopt},
      {"99999999999999999999999", std::nullopt},  // beyond 64 bits
  };
  for (const auto& c : cases)
    EXPECT_EQ(FotosProduto::nomeArquivoFoto(QString::fromUtf8(c.codigo)), c.nome) << c.codigo;
}

TEST(FotosProdutoNomes, RelativePathNamesOnlyAFileOfThePhotoFolder) {
  const struct {
    const char* relativo;
    std::optional<QString> nome;
  } cases[] = {
      {"\\img\\p123_hq.jpg", QStringLiteral("p123_hq.jpg")},
      {"/img/p123_hq.jpg", QStringLiteral("p123_hq.jpg")},
      {"IMG\\p1_hq.jpg", QStringLiteral("p1_hq.jpg")},
      // An "img" inside the file name is part of the name, not the folder.
      {"\\img\\pimg_hq.jpg", QStringLiteral("pimg_hq.jpg")},
      {"\\img\\..\\box.json", std::nullopt},
      {"\\img\\..", std::nullopt},
      {"\\img\\.hidden", std::nullopt},
      {"\\img\\sub\\p1_hq.jpg", std::nullopt},
      {"\\outra\\p1_hq.jpg", std::nullopt},
      {"\\p1_hq.jpg", std::nullopt},
      {"\\img\\", std::nullopt},
      {"\\img\\p 1.jpg", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FotosProduto::nomeNaPasta(QString::fromUtf8(c.relativo)), c.nome) << c.relativo;
  EXPECT_EQ(FotosProduto::caminhoRelativo("p7_hq.jpg"), QStringLiteral("\\img\\p7_hq.jpg"));
}

TEST(FotosProdutoNomes, RemoteAddressIsTheServerBaseAndThePublicFolder) {
  const struct {
    const char* base;
    const char* url;  // empty: no address
  } cases[] = {
      {"http://fotos.example.test", "http://fotos.example.test/public/fotos/p1_hq.jpg"},
      {"http://fotos.example.test/", "http://fotos.example.test/public/fotos/p1_hq.jpg"},
      {" https://fotos.example.test:8443/loja ",
       "https://fotos.example.test:8443/loja/public/fotos/p1_hq.jpg"},
      {"", ""},
      {"fotos.example.test", ""},
      {"ftp://fotos.example.test", ""},
      {"file:///etc", ""},
  };
  for (const auto& c : cases) {
    const auto url = FotosProduto::enderecoRemoto(QString::fromUtf8(c.base), "p1_hq.jpg");
    if (*c.url == '\0') {
      EXPECT_FALSE(url) << c.base;
    } else {
      ASSERT_TRUE(url) << c.base;
      EXPECT_EQ(url->toString(), QString::fromUtf8(c.url));
    }
  }
}

TEST(FotosProdutoNomes, RetryAddressChangesOnlyTheFileExtension) {
  EXPECT_EQ(FotoDownloader::pngAddress(QUrl("http://a.jpg.test/public/fotos/p3_hq.jpg?v=x.jpg"))
                .toString(),
            QStringLiteral("http://a.jpg.test/public/fotos/p3_hq.png?v=x.jpg"));
  EXPECT_FALSE(FotoDownloader::pngAddress(QUrl("http://a.test/public/fotos/p3_hq.png")).isValid());
}

TEST(FotosProdutoNomes, PhotoFolderIsImgInsideTheDocumentsFolder) {
  TempStore store;
  EXPECT_EQ(FotosProduto::pastaFotos(), QDir(store.path("documents")).filePath("img"));
}

}  // namespace
