#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QScrollArea;
class TopBar;

// The usage policy: fixed texts in one scrolling column under a top bar with a back arrow.
// It has no controller and loads nothing.
class PoliticaPage : public QWidget {
  Q_OBJECT
 public:
  enum class Kind { MainHeading, SectionHeading, Paragraph, Gap };
  struct Block {
    Kind kind;
    QString text;
  };

  explicit PoliticaPage(QWidget* parent = nullptr);

  // The body, top to bottom.
  static const QList<Block>& blocks();
  QScrollArea* scrollArea() const { return scroll_; }
  TopBar* topBar() const { return topBar_; }

 signals:
  // The back arrow was pressed; the navigator pops the page.
  void voltar();

 private:
  TopBar* topBar_;
  QScrollArea* scroll_;
};
