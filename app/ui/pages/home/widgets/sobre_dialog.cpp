/*
 * Builds the about dialog and the hook that opens it from a label. attach turns a label into a
 * focusable, clickable control and installs a SobreClick filter owned by that label. On a left
 * release, Return, Enter or Space, the filter opens a new dialog over the label's window and
 * swallows the event. The constructor lays out a title, a two-column grid with one row per
 * Sobre::itens() entry, and a Fechar button that dismisses the overlay.
 */
#include "pages/home/widgets/sobre_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/home/sobre.h"
#include "theme/colors_app.h"
#include "theme/text_styles.h"

namespace {

// Opens the dialog on a left click of the label it watches, or on Enter or Space.
class SobreClick : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // Only a left-button release counts; presses, other buttons and other events go on to the base
    // filter.
    const bool click = e->type() == QEvent::MouseButtonRelease &&
                       static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
    // key stays 0 for any event that isn't a key press, and 0 matches none of the accepted keys.
    const int key = e->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(e)->key() : 0;
    if (click || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
      SobreDialog::open(static_cast<QWidget*>(watched));
      // Returning true consumes the event, so the label itself never receives that click or key.
      return true;
    }
    return QObject::eventFilter(watched, e);
  }
};

}  // namespace

SobreDialog* SobreDialog::open(QWidget* context) {
  QWidget* window = context ? context->window() : nullptr;
  // A null context opens nothing and returns null; otherwise the dialog is built over the
  // context's top-level window.
  return window ? new SobreDialog(window) : nullptr;
}

void SobreDialog::attach(QLabel* label) {
  label->setCursor(Qt::PointingHandCursor);
  label->setFocusPolicy(Qt::StrongFocus);
  label->setToolTip(QStringLiteral("Vendrix %1 — clique para ver a versão e onde ficam o registro "
                                   "de diagnóstico e os bancos de dados")
                        .arg(Sobre::versao()));
  label->setAccessibleDescription(QStringLiteral("Enter abre Sobre"));
  // Parented to the label, the filter is deleted along with it.
  label->installEventFilter(new SobreClick(label));
}

SobreDialog::SobreDialog(QWidget* window)
    : ModalOverlay(window, {.name = "sobre_dialog",
                            .title = QStringLiteral("Sobre"),
                            .dismissible = true,
                            .minWidth = 280,
                            .maxWidth = 640}) {
  QVBoxLayout* layout = nullptr;
  QWidget* box = ModalOverlay::box("sobre_dialog_box", &layout);
  layout->addWidget(title(QStringLiteral("Sobre"), "sobre_titulo", box));

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(8);
  const QList<Sobre::Item> itens = Sobre::itens();
  for (int i = 0; i < itens.size(); ++i) {
    auto* rotulo = new QLabel(itens.at(i).rotulo, box);
    rotulo->setFont(TextStyles::textMedium(14));
    auto* valor = new QLabel(itens.at(i).valor, box);
    // Values are named by row, for example sobre_valor_0 for the first item, so each one can be
    // found by name.
    valor->setObjectName(QStringLiteral("sobre_valor_%1").arg(i));
    valor->setFont(TextStyles::textRegular(14));
    valor->setWordWrap(true);
    // Paths are read out or pasted into a message to support.
    valor->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(rotulo, i, 0, Qt::AlignTop);
    grid->addWidget(valor, i, 1);
  }
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);

  auto* fechar = button(QStringLiteral("Fechar"), "sobre_fechar", ColorsApp::instance().green, box);
  connect(fechar, &QPushButton::clicked, this, &ModalOverlay::dismiss);
  layout->addWidget(fechar, 0, Qt::AlignRight);
  setContent(box, fechar);
}
