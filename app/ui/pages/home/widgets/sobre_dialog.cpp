#include "pages/home/widgets/sobre_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "theme/text_styles.h"
#include "util/sobre.h"

namespace {

// Opens the dialog on a left click of the label it watches.
class SobreClick : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
      SobreDialog::open(static_cast<QWidget*>(watched));
      return true;
    }
    return QObject::eventFilter(watched, e);
  }
};

}  // namespace

SobreDialog* SobreDialog::open(QWidget* context) {
  QWidget* window = context ? context->window() : nullptr;
  return window ? new SobreDialog(window) : nullptr;
}

void SobreDialog::attach(QLabel* label) {
  label->setCursor(Qt::PointingHandCursor);
  label->setToolTip(QStringLiteral("Vendrix %1 — clique para ver a versão e onde ficam o registro "
                                   "de diagnóstico e os bancos de dados")
                        .arg(Sobre::versao()));
  label->installEventFilter(new SobreClick(label));
}

SobreDialog::SobreDialog(QWidget* window) : QWidget(window) {
  setObjectName("sobre_dialog");
  setAttribute(Qt::WA_DeleteOnClose);
  setFocusPolicy(Qt::StrongFocus);
  box_ = new QWidget(this);
  box_->setObjectName("sobre_dialog_box");
  box_->setAttribute(Qt::WA_StyledBackground);
  box_->setStyleSheet(
      "#sobre_dialog_box{background:white;border-radius:4px;}"
      "QLabel{color:#212121;background:transparent;}");
  auto* layout = new QVBoxLayout(box_);
  layout->setContentsMargins(24, 20, 24, 12);
  layout->setSpacing(16);

  auto* title = new QLabel(QStringLiteral("Sobre"), box_);
  title->setObjectName("sobre_titulo");
  title->setFont(TextStyles::textMedium(20));
  layout->addWidget(title);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(8);
  const QList<Sobre::Item> itens = Sobre::itens();
  for (int i = 0; i < itens.size(); ++i) {
    auto* rotulo = new QLabel(itens.at(i).rotulo, box_);
    rotulo->setFont(TextStyles::textMedium(14));
    auto* valor = new QLabel(itens.at(i).valor, box_);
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

  auto* fechar = new QPushButton(QStringLiteral("Fechar"), box_);
  fechar->setObjectName("sobre_fechar");
  fechar->setCursor(Qt::PointingHandCursor);
  fechar->setMinimumSize(88, 36);
  fechar->setStyleSheet(
      "QPushButton{background:#4CAF50;color:white;border:none;border-radius:7px;"
      "font-weight:bold;padding:6px 16px;}");
  connect(fechar, &QPushButton::clicked, this, &QWidget::close);
  layout->addWidget(fechar, 0, Qt::AlignRight);

  window->installEventFilter(this);
  place();
  show();
  raise();
  fechar->setFocus();
}

void SobreDialog::place() {
  setGeometry(parentWidget()->rect());
  const int w = qMax(280, qMin(640, width() - 48));
  // The wrapped paths decide the height at this width.
  QLayout* layout = box_->layout();
  box_->setFixedSize(w, layout->hasHeightForWidth() ? layout->totalHeightForWidth(w)
                                                    : layout->totalSizeHint().height());
  box_->move((width() - box_->width()) / 2, (height() - box_->height()) / 2);
}

bool SobreDialog::eventFilter(QObject* watched, QEvent* e) {
  if (watched == parentWidget() && e->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, e);
}

void SobreDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, 138));
}

void SobreDialog::mousePressEvent(QMouseEvent* e) {
  if (!box_->geometry().contains(e->position().toPoint())) close();
  e->accept();
}

void SobreDialog::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}
