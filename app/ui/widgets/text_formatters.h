#pragma once

class QLineEdit;
class QPlainTextEdit;

// Fields whose text is kept in one letter case as it is typed (the lower-case and upper-case
// formatters of the order dialogs): after every edit the text is replaced by its lower- or
// upper-case form, the cursor and the selection staying where they were.
namespace TextFormatters {

void lowerCase(QLineEdit* field);
void upperCase(QLineEdit* field);
// Also keeps the text to `maxLength` characters (a plain text field has no limit of its own).
void upperCase(QPlainTextEdit* field, int maxLength);

}  // namespace TextFormatters
