#include "local/import_payload.h"

#include <QFile>
#include <QIODevice>
#include <stdexcept>

namespace {

// The bytes of the answer, from memory or from its file a block at a time. Parsing either one
// is the same walk; only where the next bytes come from differs.
class Fonte {
 public:
  explicit Fonte(QByteArrayView memoria)
      : p_(memoria.data()), n_(memoria.size()), memoria_(memoria) {}
  explicit Fonte(QIODevice& dispositivo) : dispositivo_(&dispositivo) {
    bloco_.resize(kBloco);
    p_ = bloco_.constData();
  }

  qint64 pos() const { return base_ + i_; }
  // The next byte (0-255), or -1 at the end.
  int peek() {
    if (i_ == n_ && !encher()) return -1;
    return static_cast<unsigned char>(p_[i_]);
  }
  int get() {
    const int c = peek();
    if (c >= 0) ++i_;
    return c;
  }
  // The bytes at hand from the current position: at least one, unless at the end.
  QByteArrayView aMao() {
    if (i_ == n_) encher();
    return {p_ + i_, n_ - i_};
  }
  void avancar(qsizetype k) { i_ += k; }
  bool seek(qint64 pos) {
    if (!dispositivo_) {
      if (pos < 0 || pos > memoria_.size()) return false;
      i_ = pos;
      return true;
    }
    if (!dispositivo_->seek(pos)) return false;
    base_ = pos;
    i_ = n_ = 0;
    return true;
  }
  bool falhouLeitura() const { return falhou_; }

 private:
  static constexpr qsizetype kBloco = 1024 * 1024;

  bool encher() {
    if (!dispositivo_) return false;
    base_ += n_;
    i_ = n_ = 0;
    const qint64 lidos = dispositivo_->read(bloco_.data(), kBloco);
    if (lidos < 0) falhou_ = true;
    if (lidos <= 0) return false;
    n_ = qsizetype(lidos);
    return true;
  }

  const char* p_ = nullptr;
  qsizetype i_ = 0;
  qsizetype n_ = 0;
  qint64 base_ = 0;  // file position of p_[0]
  QByteArrayView memoria_;
  QIODevice* dispositivo_ = nullptr;
  QByteArray bloco_;
  bool falhou_ = false;
};

// Checks UTF-8 a byte at a time, across the blocks of the file: the same rules as
// QByteArrayView::isValidUtf8 (no overlong forms, no surrogates, nothing above U+10FFFF).
class Utf8 {
 public:
  bool meio() const { return faltam_ > 0; }
  bool aceitar(unsigned char b) {
    if (faltam_ > 0) {
      if (b < min_ || b > max_) return false;
      --faltam_;
      min_ = 0x80;
      max_ = 0xBF;
      return true;
    }
    if (b < 0x80) return true;
    min_ = 0x80;
    max_ = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      faltam_ = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      faltam_ = 2;
      if (b == 0xE0) min_ = 0xA0;
      if (b == 0xED) max_ = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      faltam_ = 3;
      if (b == 0xF0) min_ = 0x90;
      if (b == 0xF4) max_ = 0x8F;  // nothing past U+10FFFF
    } else {
      return false;
    }
    return true;
  }

 private:
  int faltam_ = 0;
  unsigned char min_ = 0x80;
  unsigned char max_ = 0xBF;
};

void anexarUtf8(QByteArray& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// Walks the top level of a JSON object, keeping the order of its keys and where each value lies.
class TopLevel {
 public:
  TopLevel(Fonte& fonte, QString* erro) : f_(fonte), erro_(erro) {}

  std::optional<ImportPayload> ler() {
    ImportPayload out;
    skip();
    if (f_.get() != '{') return recusa("a resposta não é um objeto JSON");
    skip();
    if (f_.peek() == '}') {
      f_.get();
      return fim(out);
    }
    for (;;) {
      skip();
      if (f_.get() != '"') return recusa("chave inválida");
      QByteArray chave;
      Texto info;
      if (!conteudo(&chave, &info, kMaiorChave)) return std::nullopt;
      skip();
      if (f_.get() != ':') return recusa("esperado \":\"");
      skip();
      ImportPayload::Tabela t;
      t.nome = QString::fromUtf8(chave);
      if (f_.peek() == '"') {
        f_.get();
        if (!conteudo(nullptr, &info)) return std::nullopt;
        t.inicio = info.inicio;
        t.tamanho = info.tamanho;
        t.escapes = info.escapes;
      } else if (f_.get() == 'n' && f_.get() == 'u' && f_.get() == 'l' && f_.get() == 'l') {
        t.inicio = f_.pos();  // an empty text
      } else {
        return recusa("o valor de " + t.nome + " não é um texto");
      }
      out.tabelas.append(std::move(t));
      skip();
      const int c = f_.get();
      if (c == ',') continue;
      if (c == '}') return fim(out);
      return recusa("esperado \",\" ou \"}\"");
    }
  }

  struct Texto {
    qint64 inicio = 0;
    qint64 tamanho = 0;
    bool escapes = false;
  };

  // The inside of a JSON string whose opening quote was just taken, up to and including its
  // closing quote. Checks it whole (escapes, \uXXXX with surrogate pairs, UTF-8, no control
  // characters); `saida`, when given, receives it decoded into UTF-8 and may grow to `limite`.
  // Runs of plain bytes are taken a block at a time: table values are megabytes long.
  bool conteudo(QByteArray* saida, Texto* info, qint64 limite = -1) {
    info->inicio = f_.pos();
    info->escapes = false;
    Utf8 utf8;
    for (;;) {
      const QByteArrayView bloco = f_.aMao();
      if (bloco.isEmpty()) return falha("texto sem fim");
      const auto* p = reinterpret_cast<const unsigned char*>(bloco.data());
      const qsizetype n = bloco.size();
      qsizetype k = 0;
      while (k < n) {
        const unsigned char b = p[k];
        if (b >= 0x80 || utf8.meio()) {
          if (!utf8.aceitar(b)) {
            f_.avancar(k);
            return falha("texto que não é UTF-8");
          }
        } else if (b == '"' || b == '\\' || b < 0x20) {
          break;
        }
        ++k;
      }
      if (saida) {
        if (limite >= 0 && saida->size() + k > limite) return falha("texto longo demais");
        saida->append(bloco.data(), k);
      }
      f_.avancar(k);
      if (k == n) continue;
      const unsigned char c = p[k];
      if (c == '"') {
        info->tamanho = f_.pos() - info->inicio;
        f_.avancar(1);
        return true;
      }
      if (c != '\\') return falha("caractere de controle dentro de um texto");
      f_.avancar(1);
      info->escapes = true;
      const int e = f_.get();
      char simples = 0;
      switch (e) {
        case '"':
          simples = '"';
          break;
        case '\\':
          simples = '\\';
          break;
        case '/':
          simples = '/';
          break;
        case 'b':
          simples = '\b';
          break;
        case 'f':
          simples = '\f';
          break;
        case 'n':
          simples = '\n';
          break;
        case 'r':
          simples = '\r';
          break;
        case 't':
          simples = '\t';
          break;
        case 'u': {
          std::optional<char32_t> cp = hex4();
          if (!cp) return falha("escape \\u inválido");
          if (*cp >= 0xD800 && *cp <= 0xDBFF) {
            if (f_.get() != '\\' || f_.get() != 'u') return falha("surrogate sem par");
            const std::optional<char32_t> low = hex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF) return falha("surrogate sem par");
            cp = 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00);
          } else if (*cp >= 0xDC00 && *cp <= 0xDFFF) {
            return falha("surrogate sem par");
          }
          if (saida) anexarUtf8(*saida, *cp);
          continue;
        }
        default:
          return falha("escape inválido");
      }
      if (saida) *saida += simples;
    }
  }

  bool falhouLeitura() const { return f_.falhouLeitura(); }

 private:
  // A table's name: nothing of this size is one.
  static constexpr qint64 kMaiorChave = 4096;

  std::optional<ImportPayload> fim(ImportPayload& out) {
    skip();
    if (f_.peek() != -1) return recusa("texto depois do objeto JSON");
    if (f_.falhouLeitura()) return recusa("erro ao ler a resposta");
    return std::move(out);
  }
  bool falha(const QString& motivo) {
    if (erro_) {
      *erro_ = f_.falhouLeitura() ? QStringLiteral("erro ao ler a resposta")
                                  : motivo + QStringLiteral(" (byte %1)").arg(f_.pos());
    }
    return false;
  }
  std::optional<ImportPayload> recusa(const QString& motivo) {
    falha(motivo);
    return std::nullopt;
  }
  void skip() {
    for (int c = f_.peek(); c == ' ' || c == '\n' || c == '\r' || c == '\t'; c = f_.peek())
      f_.get();
  }
  std::optional<char32_t> hex4() {
    char32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const int h = f_.get();
      const int d = h >= '0' && h <= '9'   ? h - '0'
                    : h >= 'a' && h <= 'f' ? h - 'a' + 10
                    : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                           : -1;
      if (d < 0) return std::nullopt;
      v = v * 16 + char32_t(d);
    }
    return v;
  }

  Fonte& f_;
  QString* erro_;
};

// A value found by TopLevel, decoded from `fonte` into UTF-8.
QByteArray decodificar(Fonte& fonte, const ImportPayload::Tabela& t) {
  QString erro;
  QByteArray out;
  out.reserve(t.tamanho);
  TopLevel leitor(fonte, &erro);
  TopLevel::Texto info;
  if (!fonte.seek(t.inicio) || !leitor.conteudo(&out, &info))
    throw std::runtime_error("falha ao ler " + t.nome.toStdString() + ": " + erro.toStdString());
  return out;
}

}  // namespace

QByteArray ImportPayload::valor(qsizetype i) const {
  const Tabela& t = tabelas.at(i);
  if (t.inicio < 0 || t.tamanho == 0) return t.valor;
  if (!arquivo) throw std::runtime_error("a resposta da importação não está mais disponível");
  if (t.escapes) {
    Fonte fonte(*arquivo);
    return decodificar(fonte, t);
  }
  // Checked when the answer was read: the bytes between the quotes are the value.
  QByteArray out;
  if (arquivo->seek(t.inicio)) out = arquivo->read(t.tamanho);
  if (out.size() != t.tamanho) {
    throw std::runtime_error("falha ao ler " + t.nome.toStdString() +
                             " da resposta: " + arquivo->errorString().toStdString());
  }
  return out;
}

void ImportPayload::descartar() {
  if (!arquivo) return;
  arquivo->close();
  arquivo->remove();
  arquivo.reset();
}

std::optional<ImportPayload> ImportPayload::ler(const QByteArray& json, QString* erro) {
  Fonte fonte{QByteArrayView(json)};
  std::optional<ImportPayload> out = TopLevel(fonte, erro).ler();
  if (!out) return out;
  // Held in memory already: each value is copied out (decoded where it has escapes).
  for (Tabela& t : out->tabelas) {
    if (t.tamanho > 0) {
      t.valor = t.escapes ? decodificar(fonte, t) : json.mid(t.inicio, t.tamanho);
    }
    t.inicio = -1;
    t.tamanho = 0;
    t.escapes = false;
  }
  return out;
}

std::optional<ImportPayload> ImportPayload::ler(std::shared_ptr<QFile> arquivo, QString* erro) {
  if (!arquivo || !arquivo->isOpen() || !arquivo->seek(0)) {
    if (erro) *erro = QStringLiteral("a resposta não pôde ser lida");
    return std::nullopt;
  }
  Fonte fonte(*arquivo);
  std::optional<ImportPayload> out = TopLevel(fonte, erro).ler();
  if (out) out->arquivo = std::move(arquivo);
  return out;
}
