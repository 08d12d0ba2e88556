/*
 * Parses the import response, a single JSON object whose values are texts or null, into a list of
 * tables (key and value) kept in the order read. TopLevel walks the bytes with a single cursor,
 * reading keys and values as it meets them, and stops at the first error. Each error goes through
 * falha(), which records the reason together with the byte offset where reading stopped.
 * Whitespace is skipped between tokens, and only whitespace may follow the closing brace.
 */
#include "repositories/home/import_payload.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// Walks the top level of a JSON object. Strings are read with QJsonDocument (each wrapped in an
// array), which keeps every escape rule in one well-tested place.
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
      std::optional<QString> chave = string();
      if (!chave) return falha(erro, "chave inválida");
      skip();
      if (!take(':')) return falha(erro, "esperado \":\"");
      skip();
      ImportPayload::Tabela t{*chave, {}};
      if (peek() == '"') {
        std::optional<QString> valor = string();
        if (!valor) return falha(erro, "texto inválido");
        t.valor = *valor;
      } else if (s_.mid(pos_, 4) == "null") {
        pos_ += 4;
      } else {
        return falha(erro, "o valor de " + chave->toStdString() + " não é um texto");
      }
      // A repeated key is appended again rather than merged.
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
    // Only blanks may follow the closing brace.
    if (pos_ != s_.size()) return falha(erro, "texto depois do objeto JSON");
    return std::move(out);
  }
  std::optional<ImportPayload> falha(QString* erro, const std::string& motivo) {
    // For the input {x the key read fails at once, giving "chave inválida (byte 1)".
    if (erro) *erro = QString::fromStdString(motivo) + QStringLiteral(" (byte %1)").arg(pos_);
    return std::nullopt;
  }
  // Past the end it answers '\0', which matches none of the characters the parser looks for.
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
  std::optional<QString> string() {
    if (peek() != '"') return std::nullopt;
    const qsizetype start = pos_++;
    bool escaped = false;
    for (; pos_ < s_.size(); ++pos_) {
      const char c = s_.at(pos_);
      if (c == '\\') {
        escaped = true;
        // Skipping the escaped character keeps an escaped quote from ending the string.
        ++pos_;  // skip the escaped character
        continue;
      }
      if (c == '"') break;
    }
    // A string with no closing quote fails.
    if (pos_ >= s_.size()) return std::nullopt;
    ++pos_;
    // The bytes between the quotes: for "ab" at start 0, pos_ is 4 after the closing quote, so the
    // length is 4 - 0 - 2 = 2.
    const QByteArrayView raw(s_.constData() + start + 1, pos_ - start - 2);
    if (!escaped) {
      // The common case: no escapes, the bytes are the text (control characters are invalid).
      for (char c : raw)
        if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      return QString::fromUtf8(raw);
    }
    // With escapes, the bytes are wrapped back into ["..."] so QJsonDocument decodes them and
    // rejects invalid escapes or raw control characters.
    QByteArray wrapped;
    wrapped.reserve(raw.size() + 4);
    wrapped += "[\"";
    wrapped += raw;
    wrapped += "\"]";
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &e);
    if (e.error != QJsonParseError::NoError || !doc.isArray()) return std::nullopt;
    return doc.array().at(0).toString();
  }

  const QByteArray& s_;
  qsizetype pos_ = 0;
};

}  // namespace

std::optional<ImportPayload> ImportPayload::ler(const QByteArray& json, QString* erro) {
  return TopLevel(json).ler(erro);
}
