/*
 * Shows the app's usage policy as a scrolling page under a top bar whose back button emits voltar.
 * The text comes from a fixed list of blocks: headings, paragraphs and gaps. The constructor turns
 * each block into a plain-text label or a spacer inside one column. The scroll area sizes that
 * column to its own width, so paragraphs wrap instead of scrolling sideways.
 */
#include "pages/privacidade/politica_page.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "theme/colors_app.h"
#include "theme/text_styles.h"
#include "widgets/top_bar.h"

const QList<PoliticaPage::Block>& PoliticaPage::blocks() {
  using K = Kind;
  // The list is static, so it is built on the first call and every later call returns the same
  // list.
  static const QList<Block> list = {
      {K::MainHeading, QStringLiteral("Política de Uso do Aplicativo de Força de Vendas")},
      {K::Gap, {}},
      {K::SectionHeading, QStringLiteral("Acesso e Autenticação")},
      {K::Paragraph,
       QStringLiteral("O acesso ao aplicativo de força de vendas é restrito aos funcionários "
                      "autorizados da empresa.")},
      {K::Paragraph,
       QStringLiteral("Cada usuário deve utilizar suas credenciais pessoais para autenticação.")},
      {K::Paragraph, QStringLiteral("Não compartilhe suas credenciais com terceiros.")},
      {K::Gap, {}},
      {K::SectionHeading, QStringLiteral("Uso Responsável")},
      {K::Paragraph,
       QStringLiteral("Utilize o aplicativo exclusivamente para fins relacionados às atividades "
                      "de vendas da empresa.")},
      {K::Paragraph,
       QStringLiteral("Não realize atividades que possam prejudicar a integridade do aplicativo "
                      "ou da rede da empresa.")},
      {K::Gap, {}},
      {K::SectionHeading, QStringLiteral("Proteção de Dados")},
      {K::Paragraph,
       QStringLiteral("Respeite a privacidade e a segurança dos dados dos clientes.")},
      {K::Paragraph,
       QStringLiteral("Não compartilhe informações sensíveis com pessoas não autorizadas.")},
      {K::Paragraph, QStringLiteral("Siga as políticas de proteção de dados da empresa.")},
      {K::Gap, {}},
      {K::SectionHeading, QStringLiteral("Atualizações e Manutenção")},
      {K::Paragraph,
       QStringLiteral("Mantenha o aplicativo atualizado conforme as orientações da equipe de TI.")},
      {K::Paragraph,
       QStringLiteral("Relate quaisquer problemas ou falhas imediatamente à equipe de suporte "
                      "técnico.")},
      {K::Gap, {}},
      {K::SectionHeading, QStringLiteral("Comunicação")},
      {K::Paragraph,
       QStringLiteral("Use o aplicativo para se comunicar com clientes de forma profissional e "
                      "respeitosa.")},
      {K::Paragraph, QStringLiteral("Evite o uso inadequado, como spam ou comunicação ofensiva.")},
      {K::Gap, {}},
      {K::SectionHeading, QStringLiteral("Treinamento e Conscientização")},
      {K::Paragraph,
       QStringLiteral("Participe de treinamentos e programas de conscientização de segurança "
                      "cibernética, se oferecidos pela empresa.")},
      {K::Gap, {}},
      {K::SectionHeading, QStringLiteral("Compliance e Normas Legais")},
      {K::Paragraph,
       QStringLiteral("Siga todas as leis e regulamentos aplicáveis relacionados à venda e coleta "
                      "de dados.")},
      {K::Paragraph,
       QStringLiteral("Esteja ciente das políticas de conformidade da empresa e siga-as "
                      "estritamente.")},
      {K::Gap, {}},
      {K::SectionHeading, QStringLiteral("Encerramento de Conta")},
      {K::Paragraph,
       QStringLiteral("Em caso de desligamento da empresa, informe imediatamente o departamento "
                      "de recursos humanos e devolva qualquer equipamento ou informações "
                      "relacionadas ao aplicativo.")},
      {K::Gap, {}},
      {K::SectionHeading, QStringLiteral("Responsabilidade")},
      {K::Paragraph,
       QStringLiteral("Os usuários são responsáveis por suas ações no aplicativo de força de "
                      "vendas.")},
      {K::Paragraph,
       QStringLiteral("O não cumprimento destas diretrizes pode resultar em ações disciplinares, "
                      "incluindo o encerramento do acesso ao aplicativo.")},
      {K::Gap, {}},
      {K::Paragraph,
       QStringLiteral("Esta política serve como um guia geral para o uso responsável do "
                      "aplicativo de força de vendas.")},
      {K::Paragraph,
       QStringLiteral("Certifique-se de que todos os usuários estejam cientes e concordem com "
                      "essas diretrizes antes de utilizar o aplicativo.")},
      {K::Paragraph,
       QStringLiteral("Além disso, lembre-se de que essa política pode ser adaptada de acordo com "
                      "as necessidades e regulamentos específicos da sua empresa.")},
  };
  return list;
}

PoliticaPage::PoliticaPage(QWidget* parent)
    : QWidget(parent),
      topBar_(new TopBar(QStringLiteral("Política de Privacidade"), this,
                         ColorsApp::instance().primary)),
      scroll_(new QScrollArea(this)) {
  setObjectName(QStringLiteral("politica_page"));
  // The page paints its own background instead of showing what lies behind it.
  setAutoFillBackground(true);

  // Title in the primary colour, medium weight, at 80% of the bar's usual 20.
  topBar_->titleLabel()->setFont(TextStyles::textMedium(16));
  connect(topBar_, &TopBar::backClicked, this, &PoliticaPage::voltar);
  // The text scrolls with the arrows once Tab reaches it; a screen reader names it by its title.
  scroll_->setAccessibleName(QStringLiteral("Política de Uso do Aplicativo de Força de Vendas"));

  // The body has no parent here; setWidget() below makes the scroll area its owner.
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("politica_body"));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(0);

  QFont paragraphFont = font();
  paragraphFont.setPixelSize(14);
  QFont headingFont = paragraphFont;
  headingFont.setBold(true);

  // Gaps are counted too, so the object names run from bloco_1 through the list without holes,
  // whatever the block kind.
  int n = 0;
  for (const Block& block : blocks()) {
    ++n;
    const QString name = QStringLiteral("bloco_%1").arg(n);
    // The column's spacing is zero, so these 16-pixel spacers are the only vertical space between
    // sections.
    if (block.kind == Kind::Gap) {
      auto* gap = new QWidget(body);
      gap->setObjectName(name);
      gap->setFixedHeight(16);
      column->addWidget(gap);
      continue;
    }
    auto* label = new QLabel(block.text, body);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text keeps characters in the policy from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont f = paragraphFont;
    // Headings use the bold font at 24 pixels for the main title and 20 for sections. Paragraphs
    // stay at 14.
    if (block.kind == Kind::MainHeading) {
      f = headingFont;
      f.setPixelSize(24);
    } else if (block.kind == Kind::SectionHeading) {
      f = headingFont;
      f.setPixelSize(20);
    }
    label->setFont(f);
    column->addWidget(label);
  }
  // When the text is shorter than the view, the stretch keeps the blocks at the top.
  column->addStretch(1);

  scroll_->setObjectName(QStringLiteral("politica_scroll"));
  scroll_->setWidget(body);
  // The body follows the viewport's width, which lets the word-wrapped labels wrap and makes the
  // horizontal bar unnecessary.
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(topBar_);
  layout->addWidget(scroll_, 1);
}
