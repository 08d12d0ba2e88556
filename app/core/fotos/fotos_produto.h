#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>
#include <QUrl>
#include <optional>

#include "fotos/foto_downloader.h"
#include "util/cancel_token.h"

// The product photo store: photos are files "p<code>_hq.jpg" in the folder "img" of the
// documents folder, fetched from the photo web server named by the session's `ftpfotos`. No
// failure of these operations reaches the representative: a photo that cannot be fetched is
// simply not shown, and every failure is logged.
namespace FotosProduto {

// The photo folder: <documents>/img.
QString pastaFotos();

// "p" + the code read as a whole number + "_hq.jpg" ("00123" gives "p123_hq.jpg"); nothing for a
// code that is not a whole number, which has no photo.
std::optional<QString> nomeArquivoFoto(const QString& codigo);

// The relative path the callers hand to checkIfPhotoExists: "\img\" + file name.
QString caminhoRelativo(const QString& nomeArquivo);

// The file name inside the photo folder named by a relative path ("\img\p1_hq.jpg",
// "/img/p1_hq.jpg" or "img/p1_hq.jpg"); nothing for a path that names anything else (another
// folder, "..", a sub-folder), so an outside text can never leave the folder.
std::optional<QString> nomeNaPasta(const QString& relativo);

// The photo's address: the server's base (a trailing "/" dropped) + "/public/fotos/" + the file
// name; nothing when the base is not an http(s) address or the file name is not one.
std::optional<QUrl> enderecoRemoto(const QString& base, const QString& nomeArquivo);

// Makes sure the photo folder exists (with any missing parents) and logs "A pasta já existe em: "
// or "Pasta criada com sucesso em: " with its path.
QCoro::Task<void> verificarExistenciaEPasta();

// Fetches the photo named by `relativo` from the server of the in-memory session, replacing the
// stored one (always attempted, so a stored photo follows the server's current one), and gives
// the local path whether or not a file is there afterwards; empty for a relative path outside the
// photo folder. Callers check the file themselves.
QCoro::Task<QString> checkIfPhotoExists(QString relativo, QPointer<CancelToken> cancel = {});

// The same, also answering how the download ended.
struct FotoBuscada {
  QString caminho;
  FotoDownloadResult resultado = FotoDownloadResult::falhou;
};
QCoro::Task<FotoBuscada> buscarFoto(QString relativo, QPointer<CancelToken> cancel = {});

// Downloads one file with the store's client (see FotoDownloader::downloadAndSave).
QCoro::Task<FotoDownloadResult> downloadAndSave(QUrl remoto, QString caminhoLocal,
                                                QPointer<CancelToken> cancel = {});

}  // namespace FotosProduto
