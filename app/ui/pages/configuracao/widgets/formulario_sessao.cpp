#include "pages/configuracao/widgets/formulario_sessao.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "theme/text_styles.h"

namespace {

QLabel* titulo(const QString& texto, QWidget* parent) {
  auto* label = new QLabel(texto, parent);
  label->setFont(TextStyles::textBold(18));
  label->setContentsMargins(0, 12, 0, 4);
  return label;
}

// A labelled field with its text centred.
QLineEdit* campo(QVBoxLayout* layout, QWidget* parent, const QString& rotulo, const QString& nome,
                 int maximo) {
  auto* label = new QLabel(rotulo, parent);
  label->setObjectName(nome + "_label");
  label->setFont(TextStyles::textRegular(13));
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(nome);
  edit->setMaxLength(maximo);
  edit->setAlignment(Qt::AlignCenter);
  edit->setStyleSheet("QLineEdit{padding:8px;}");
  label->setBuddy(edit);
  layout->addWidget(label);
  layout->addWidget(edit);
  layout->addSpacing(6);
  return edit;
}

// The limit is for typing: a stored value already longer (a long name, a long address from the
// server) is shown whole, or saving the screen would cut it short.
void preencherCampo(QLineEdit* edit, const QString& texto) {
  if (texto.size() > edit->maxLength()) edit->setMaxLength(int(texto.size()));
  edit->setText(texto);
}

}  // namespace

FormularioSessao::FormularioSessao(QWidget* parent) : QWidget(parent) {
  setObjectName("formulario_sessao");
  auto* l = new QVBoxLayout(this);
  // Laid out as part of the card around it: no margins of its own, the card's spacing.
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(4);

  l->addWidget(titulo("Dados", this));
  codigo_ = campo(l, this, "Código", "codigo", 60);
  nome_ = campo(l, this, "Nome", "nome", 60);
  usuario_ = campo(l, this, "Usuário", "usuario", 60);
  servidor_ = campo(l, this, "Servidor", "servidor", 120);
  // The photo server's address is kept with the session but not shown.
  ftpfotos_ = new QLineEdit(this);
  ftpfotos_->setObjectName("ftpfotos");
  ftpfotos_->setMaxLength(118);
  ftpfotos_->hide();

  // Enter in the session form saves it, as the top bar's button does.
  for (QLineEdit* e : {codigo_, nome_, usuario_, servidor_})
    connect(e, &QLineEdit::returnPressed, this, &FormularioSessao::salvarPedido);

  l->addWidget(titulo("Configurações", this));
  auto caixa = [&](const QString& texto, const QString& nome) {
    auto* c = new QCheckBox(texto, this);
    c->setObjectName(nome);
    c->setCursor(Qt::PointingHandCursor);
    c->setFont(TextStyles::textRegular(14));
    l->addWidget(c, 0, Qt::AlignLeft);
    return c;
  };
  produtoTabela_ = caixa("Preço Produto Tabela", "produtoTabela");
  manterNegociacao_ = caixa("Manter Última Negociação (Lança Item)", "negociacao");
  addDireto_ = caixa("Adicionar Item Direto", "adddireto");
  novoPedido_ = caixa("Novo Formato de Pedido", "novopedido");
  mostrarEstoque_ = caixa("Mostrar Estoque", "mostrarestoque");
  destacarItens_ = caixa("Destacar Itens", "mostrardestaque");
  faixaOnline_ = caixa("Faixa Online", "faixaonline");
  // These two come with the session from the server: shown, not changed here.
  for (QCheckBox* c : {mostrarEstoque_, faixaOnline_}) {
    c->setEnabled(false);
    c->setCursor(Qt::ArrowCursor);
    c->setToolTip("Definido pelo servidor no login; não é alterado aqui.");
  }
  connect(destacarItens_, &QCheckBox::clicked, this, &FormularioSessao::destacarItens);
}

void FormularioSessao::preencher(const ConfiguracaoDados& d) {
  preencherCampo(codigo_, d.codigo);
  preencherCampo(nome_, d.nome);
  preencherCampo(usuario_, d.email);
  preencherCampo(servidor_, d.host);
  preencherCampo(ftpfotos_, d.ftpfotos);
  produtoTabela_->setChecked(d.produtoTabela);
  manterNegociacao_->setChecked(d.manterNegociacao);
  addDireto_->setChecked(d.addDireto);
  novoPedido_->setChecked(d.novoPedido);
  mostrarEstoque_->setChecked(d.mostrarEstoque);
  destacarItens_->setChecked(d.destacarItens);
  faixaOnline_->setChecked(d.faixaOnline);
}

ConfiguracaoDados FormularioSessao::dados() const {
  ConfiguracaoDados d;
  d.codigo = codigo_->text();
  d.nome = nome_->text();
  d.email = usuario_->text();
  d.host = servidor_->text();
  d.ftpfotos = ftpfotos_->text();
  d.produtoTabela = produtoTabela_->isChecked();
  d.manterNegociacao = manterNegociacao_->isChecked();
  d.addDireto = addDireto_->isChecked();
  d.novoPedido = novoPedido_->isChecked();
  d.mostrarEstoque = mostrarEstoque_->isChecked();
  d.destacarItens = destacarItens_->isChecked();
  d.faixaOnline = faixaOnline_->isChecked();
  return d;
}
