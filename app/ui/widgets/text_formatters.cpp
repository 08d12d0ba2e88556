/*
 * Keeps single-line and plain-text fields in one letter case. It hooks their edit signals,
 * rewrites the text only when the case actually differs, and then puts the cursor or the selection
 * back.
 */
#include "widgets/text_formatters.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace {

void manter(QLineEdit* field, bool upper) {
  // textEdited fires only for user edits and not for setText, so the rewrite below does not loop.
  QObject::connect(field, &QLineEdit::textEdited, field, [field, upper](const QString& text) {
    const QString novo = upper ? text.toUpper() : text.toLower();
    if (novo == text) return;
    const int cursor = field->cursorPosition();
    const int inicio = field->selectionStart();
    const int tamanho = field->selectionLength();
    field->setText(novo);
    // selectionStart is -1 when nothing is selected; only then is the bare cursor position
    // restored.
    if (inicio >= 0)
      field->setSelection(inicio, tamanho);
    else
      field->setCursorPosition(cursor);
  });
}

}  // namespace

namespace TextFormatters {

void lowerCase(QLineEdit* field) {
  manter(field, false);
}

void upperCase(QLineEdit* field) {
  manter(field, true);
}

void upperCase(QPlainTextEdit* field, int maxLength) {
  QObject::connect(field, &QPlainTextEdit::textChanged, field, [field, maxLength] {
    const QString text = field->toPlainText();
    const QString novo = text.toUpper().left(maxLength);
    if (novo == text) return;
    QTextCursor c = field->textCursor();
    // The text can be cut to maxLength, so the cursor ends are clamped to the new length.
    const int anchor = qMin(c.anchor(), int(novo.size()));
    const int position = qMin(c.position(), int(novo.size()));
    // Stops setPlainText's own textChanged from re-entering this handler.
    const QSignalBlocker block(field);
    field->setPlainText(novo);
    QTextCursor restored = field->textCursor();
    restored.setPosition(anchor);
    restored.setPosition(position, QTextCursor::KeepAnchor);
    field->setTextCursor(restored);
  });
}

}  // namespace TextFormatters
