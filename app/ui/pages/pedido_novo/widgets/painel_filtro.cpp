/*
 * Draws the search panel as a white rounded card anchored at the parent's top-left corner. Its
 * size is scaled from zero to areaCompleta() by a 0-to-1 animation. The inner widget holding the
 * field, list and buttons stays hidden while the card animates and is shown only when an opening
 * run finishes, so it never lays out at a partial size. Resizes of the parent are watched through
 * an event filter to keep the card's size in step. aberto_ records the requested state, and
 * completo_ records that an opening run has ended.
 */
#include "pages/pedido_novo/widgets/painel_filtro.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "pages/pedido_novo/widgets/item_pedido_delegate.h"
#include "pages/pedido_novo/widgets/item_pedido_model.h"
#include "theme/app_styles.h"
#include "theme/colors_app.h"
#include "theme/text_styles.h"
#include "widgets/row_list_view.h"

PainelFiltro::PainelFiltro(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("painel_filtro"));
  // The card is drawn by paintEvent, not by a style sheet background.
  setAttribute(Qt::WA_StyledBackground, false);
  conteudo_ = new QWidget(this);
  auto* layout = new QVBoxLayout(conteudo_);
  layout->setContentsMargins(16, 12, 16, 12);
  layout->setSpacing(8);
  auto* titulo = new QLabel(QStringLiteral("Filtrar Produto"), conteudo_);
  titulo->setObjectName(QStringLiteral("filtro_titulo"));
  titulo->setFont(TextStyles::textBold(18));
  titulo->setAlignment(Qt::AlignCenter);
  layout->addWidget(titulo);
  auto* rotulo = new QLabel(QStringLiteral("Pesquise por nome ou código"), conteudo_);
  rotulo->setFont(TextStyles::textRegular(13));
  layout->addWidget(rotulo);
  campo_ = new QLineEdit(conteudo_);
  campo_->setObjectName(QStringLiteral("filtro_texto"));
  rotulo->setBuddy(campo_);
  campo_->setPlaceholderText(QStringLiteral("Digite a sua pesquisa"));
  campo_->setMaxLength(40);
  // The filter catches the field's mouse releases; see eventFilter.
  campo_->installEventFilter(this);
  connect(campo_, &QLineEdit::returnPressed, this, [this] { emit buscar(campo_->text()); });
  layout->addWidget(campo_);

  modelo_ = new ItemPedidoModel(this);
  delegate_ = new ItemPedidoDelegate(this);
  lista_ = new RowListView(conteudo_);
  lista_->setObjectName(QStringLiteral("filtro_lista"));
  lista_->setAccessibleName(QStringLiteral("Itens filtrados"));
  lista_->setModel(modelo_);
  lista_->setItemDelegate(delegate_);
  layout->addWidget(lista_, 1);

  auto* botoes = new QHBoxLayout;
  auto* limpar = new QPushButton(QStringLiteral("Limpar"), conteudo_);
  limpar->setObjectName(QStringLiteral("filtro_limpar"));
  limpar->setMinimumHeight(40);
  limpar->setCursor(Qt::PointingHandCursor);
  limpar->setStyleSheet(
      QString("QPushButton{background:" + ColorsApp::css(ColorsApp::instance().red) +
              ";color:white;border:none;border-radius:7px;"
              "font-weight:bold;padding:6px 16px;}"));
  connect(limpar, &QPushButton::clicked, this, &PainelFiltro::limpar);
  auto* botaoBuscar = new QPushButton(QStringLiteral("Buscar"), conteudo_);
  botaoBuscar->setObjectName(QStringLiteral("filtro_buscar"));
  botaoBuscar->setMinimumHeight(40);
  botaoBuscar->setCursor(Qt::PointingHandCursor);
  botaoBuscar->setStyleSheet(AppStyles::primaryButton());
  connect(botaoBuscar, &QPushButton::clicked, this, [this] { emit buscar(campo_->text()); });
  botoes->addWidget(limpar, 1);
  botoes->addWidget(botaoBuscar, 1);
  layout->addLayout(botoes);
  conteudo_->hide();

  // The animation's value is the fraction of the full size that the card covers.
  animacao_ = new QVariantAnimation(this);
  animacao_->setDuration(kDuracaoMs);
  animacao_->setStartValue(0.0);
  animacao_->setEndValue(1.0);
  connect(animacao_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { posicionar(v.toReal()); });
  // Every finished run ends here. An opening run shows the contents at full size and focuses the
  // field. A closing run hides the whole panel. The signal fires in both cases.
  connect(animacao_, &QVariantAnimation::finished, this, [this] {
    completo_ = aberto_;
    conteudo_->setVisible(completo_);
    if (completo_) {
      conteudo_->setGeometry(rect());
      campo_->setFocus(Qt::OtherFocusReason);
    } else {
      hide();
    }
    emit animacaoConcluida();
  });
  // With no parent there is nothing to follow on resize, and areaCompleta() is an empty rectangle.
  if (parent) parent->installEventFilter(this);
  hide();
}

QRect PainelFiltro::areaCompleta() const {
  const QWidget* corpo = parentWidget();
  if (!corpo) return {};
  const QWidget* tela = window();
  // The height is half the window, but never less than 200 and never more than the body. For
  // example, a 1200-pixel window over an 800 × 1000 body gives min(1000, max(200, 600)) = 600, so
  // the full card is 800 × 600.
  const int altura = qMin(corpo->height(), qMax(200, tela->height() / 2));
  return QRect(0, 0, corpo->width(), altura);
}

void PainelFiltro::posicionar(qreal progresso) {
  const QRect area = areaCompleta();
  // Both sides scale with the progress. At 0.5, the 800 × 600 area gives a 400 × 300 card.
  setGeometry(
      QRect(area.topLeft(), QSize(int(area.width() * progresso), int(area.height() * progresso))));
  if (completo_) conteudo_->setGeometry(rect());
}

void PainelFiltro::abrir(bool aberto) {
  aberto_ = aberto;
  // The contents hide at the start of every run, opening or closing, and only the finished handler
  // shows them again.
  completo_ = false;
  conteudo_->hide();
  if (aberto) {
    show();
    raise();
  }
  // Stopping first ends any run in progress, so the new direction starts a fresh run.
  animacao_->stop();
  animacao_->setDirection(aberto ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
  animacao_->start();
}

bool PainelFiltro::eventFilter(QObject* watched, QEvent* event) {
  // While the panel is visible, a body resize re-places the card at the running animation's value,
  // or at its resting size (1.0 open, 0.0 closed).
  if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
    posicionar(animacao_->state() == QAbstractAnimation::Running
                   ? animacao_->currentValue().toReal()
                   : (aberto_ ? 1.0 : 0.0));
  // Tapping the search field selects its whole text, so the next typing replaces it.
  if (watched == campo_ && event->type() == QEvent::MouseButtonRelease)
    QTimer::singleShot(0, campo_, [this] { campo_->selectAll(); });
  // The selection is deferred with a zero-delay timer so that it runs after the field has handled
  // the release itself.
  return QWidget::eventFilter(watched, event);
}

void PainelFiltro::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  // The path is inset by one pixel so that the 1-pixel border fits inside the widget.
  card.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
  p.fillPath(card, Qt::white);
  p.setPen(QPen(ColorsApp::instance().black16, 1));
  p.drawPath(card);
}
