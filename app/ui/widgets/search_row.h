#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;
class QWidgetAction;

// The search row of the list screens (customers, receivables, orders, products): a label over
// the field, the hint inside it, a red "Limpar" cross at the field's start and the magnifier card
// beside it; every screen's row is the same height. Typing alone searches nothing: Enter and the
// magnifier hand the field's text on, "Limpar" empties the field and hands on the empty text.
// What the screen does with it (at once, or after the quiet period of its controller) is the
// screen's.
class SearchRow : public QWidget {
  Q_OBJECT
 public:
  // What one screen's row says (UTF-8 texts) and the object names of the parts the screen and
  // its tests reach by name. The "Limpar" cross is a button inside an action of the field: both
  // carry `clear`.
  struct Setup {
    const char* label;
    const char* hint;
    const char* field;
    const char* clear;
    const char* search;
  };

  static constexpr int kHeight = 75;
  static constexpr int kMaxLength = 60;
  // The field and the magnifier card beside it, level with each other.
  static constexpr int kControlHeight = 44;

  explicit SearchRow(const Setup& setup, QWidget* parent = nullptr);

  QLineEdit* field() const { return field_; }
  QToolButton* clearButton() const { return clear_; }
  QToolButton* searchButton() const { return search_; }
  QString text() const;

 signals:
  // Enter, the magnifier (the field's text) or "Limpar" (the empty text).
  void submitted(const QString& text);

 private:
  void clear();

  QLabel* label_;
  QLineEdit* field_;
  QWidgetAction* clearAction_;
  QToolButton* clear_;
  QToolButton* search_;
};
