#include "local/import_payload.h"

namespace {

// Walks the top level of a JSON object, keeping the order of its keys.
class TopLevel {
 public:
  explicit TopLevel(const QByteArray& json) : s_(json) {}

  std::optional<ImportPayload> ler(QString* erro) {
    ImportPayload out;
    skip();
    if (!take('{')) return falha(erro, "a resposta não é um objeto JSON");
    skip();
    if (take('}')) return fim(out, erro);
    for (;;) {
      skip();
      std::optional<QByteArray> bytes = utf8String();
      std::optional<QString> chave;
      if (bytes) chave = QString::fromUtf8(*bytes);
      if (!chave) return falha(erro, "chave inválida");
      skip();
      if (!take(':')) return falha(erro, "esperado \":\"");
      skip();
      ImportPayload::Tabela t{*chave, {}};
      if (peek() == '"') {
        std::optional<QByteArray> valor = utf8String();
        if (!valor) return falha(erro, "texto inválido");
        t.valor = std::move(*valor);
      } else if (s_.mid(pos_, 4) == "null") {
        pos_ += 4;
      } else {
        return falha(erro, "o valor de " + chave->toStdString() + " não é um texto");
      }
      out.tabelas.append(std::move(t));
      skip();
      if (take(',')) continue;
      if (take('}')) return fim(out, erro);
      return falha(erro, "esperado \",\" ou \"}\"");
    }
  }

 private:
  std::optional<ImportPayload> fim(ImportPayload& out, QString* erro) {
    skip();
    if (pos_ != s_.size()) return falha(erro, "texto depois do objeto JSON");
    return std::move(out);
  }
  std::optional<ImportPayload> falha(QString* erro, const std::string& motivo) {
    if (erro) *erro = QString::fromStdString(motivo) + QStringLiteral(" (byte %1)").arg(pos_);
    return std::nullopt;
  }
  char peek() const { return pos_ < s_.size() ? s_.at(pos_) : '\0'; }
  bool take(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  void skip() {
    while (pos_ < s_.size()) {
      const char c = s_.at(pos_);
      if (c != ' ' && c != '\n' && c != '\r' && c != '\t') break;
      ++pos_;
    }
  }
  // A JSON string at pos_, decoded (escapes, \uXXXX with surrogate pairs) into UTF-8. Runs of
  // plain bytes are copied whole: table values are megabytes long, and kept as UTF-8 they need
  // half the memory of a QString and no conversion of the whole text at once.
  std::optional<QByteArray> utf8String() {
    if (peek() != '"') return std::nullopt;
    ++pos_;
    const char* p = s_.constData();
    const qsizetype n = s_.size();
    QByteArray utf8;
    qsizetype run = pos_;
    for (;;) {
      qsizetype i = pos_;  // a local index: the member would be reloaded on every byte
      while (i < n) {
        const unsigned char b = static_cast<unsigned char>(p[i]);
        if (b == '"' || b == '\\' || b < 0x20) break;
        ++i;
      }
      pos_ = i;
      if (pos_ >= n) return std::nullopt;
      const char c = p[pos_];
      if (c == '"') {
        if (utf8.isEmpty()) {
          QByteArray plain(p + run, pos_ - run);
          ++pos_;
          if (!QByteArrayView(plain).isValidUtf8()) return std::nullopt;
          return plain;
        }
        utf8.append(p + run, pos_ - run);
        ++pos_;
        if (!QByteArrayView(utf8).isValidUtf8()) return std::nullopt;
        return utf8;
      }
      if (c != '\\') return std::nullopt;         // a control character inside a string
      if (utf8.isEmpty()) utf8.reserve(n - run);  // escapes are rare: one allocation
      utf8.append(p + run, pos_ - run);
      if (pos_ + 1 >= n) return std::nullopt;
      const char e = p[pos_ + 1];
      pos_ += 2;
      switch (e) {
        case '"':
          utf8 += '"';
          break;
        case '\\':
          utf8 += '\\';
          break;
        case '/':
          utf8 += '/';
          break;
        case 'b':
          utf8 += '\b';
          break;
        case 'f':
          utf8 += '\f';
          break;
        case 'n':
          utf8 += '\n';
          break;
        case 'r':
          utf8 += '\r';
          break;
        case 't':
          utf8 += '\t';
          break;
        case 'u': {
          std::optional<char32_t> cp = hex4();
          if (!cp) return std::nullopt;
          if (*cp >= 0xD800 && *cp <= 0xDBFF) {
            if (pos_ + 1 >= n || p[pos_] != '\\' || p[pos_ + 1] != 'u') return std::nullopt;
            pos_ += 2;
            const std::optional<char32_t> low = hex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
            cp = 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00);
          } else if (*cp >= 0xDC00 && *cp <= 0xDFFF) {
            return std::nullopt;
          }
          utf8 += QString::fromUcs4(&*cp, 1).toUtf8();
          break;
        }
        default:
          return std::nullopt;
      }
      run = pos_;
    }
  }
  std::optional<char32_t> hex4() {
    if (pos_ + 4 > s_.size()) return std::nullopt;
    char32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = s_.at(pos_ + i);
      const int d = h >= '0' && h <= '9'   ? h - '0'
                    : h >= 'a' && h <= 'f' ? h - 'a' + 10
                    : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                           : -1;
      if (d < 0) return std::nullopt;
      v = v * 16 + char32_t(d);
    }
    pos_ += 4;
    return v;
  }

  const QByteArray& s_;
  qsizetype pos_ = 0;
};

}  // namespace

std::optional<ImportPayload> ImportPayload::ler(const QByteArray& json, QString* erro) {
  return TopLevel(json).ler(erro);
}
