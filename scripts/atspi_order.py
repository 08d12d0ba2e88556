#!/usr/bin/python3
"""Drives the running program the way a screen reader's user does, through AT-SPI: every control
is found by its role and accessible name, read and pressed through the accessibility interface.
Logs in, makes an order for a customer (one product, a payment term) and transmits it; on the
way it checks that an open dialog is all a screen reader sees of the window and that the
transmission's banner is an alert.

Run by scripts/check-atspi.sh (Xvfb, a private D-Bus session, the stand-in server). Prints one
line per step and ends with "N passed, M failed"."""

import glob
import os
import sqlite3
import subprocess
import sys
import time

import pyatspi

passed = 0
failed = 0


def check(ok, what):
    global passed, failed
    if ok:
        passed += 1
        print("ok    " + what, flush=True)
    else:
        failed += 1
        print("FALHA " + what, flush=True)
    return ok


def wait(fn, timeout=30.0, what=""):
    end = time.time() + timeout
    while time.time() < end:
        try:
            r = fn()
            if r:
                return r
        except Exception:  # the tree changes while it is read
            pass
        time.sleep(0.2)
    return None


def showing(acc):
    s = acc.getState()
    return s.contains(pyatspi.STATE_SHOWING) and s.contains(pyatspi.STATE_VISIBLE)


def walk(acc, depth=0):
    if acc is None or depth > 60:
        return
    yield acc
    for i in range(acc.childCount):
        try:
            child = acc.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name.lower() in ("vendrix", "app"):
            return app
    return None


def find(role, name=None, root=None, contains=None):
    root = root or application()
    for acc in walk(root):
        if acc.getRole() != role or not showing(acc):
            continue
        if name is not None and acc.name != name:
            continue
        if contains is not None and contains not in acc.name:
            continue
        return acc
    return None


def press(acc, action="Press"):
    act = acc.queryAction()
    for i in range(act.nActions):
        if act.getName(i).lower() == action.lower():
            return act.doAction(i)
    return act.doAction(0)


def set_text(acc, text):
    acc.queryEditableText().setTextContents(text)


def key(keysym):
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)


RETURN = 0xFF0D
TAB = 0xFF09


def frame():
    app = application()
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is not None and w.getRole() == pyatspi.ROLE_FRAME:
            return w
    return app.getChildAtIndex(0)


def only_dialog_under_frame(title):
    """What a screen reader sees of the window is the dialog alone (nothing beneath it)."""
    dialogs = [a for a in walk(frame()) if a.getRole() == pyatspi.ROLE_DIALOG and showing(a)]
    buttons = [a for a in walk(frame()) if a.getRole() == pyatspi.ROLE_PUSH_BUTTON and showing(a)]
    outside = [b for b in buttons if not any(is_inside(b, d) for d in dialogs)]
    return len(dialogs) >= 1 and dialogs[-1].name.startswith(title) and not outside


def is_inside(acc, ancestor):
    p = acc
    for _ in range(80):
        if p is None:
            return False
        if p == ancestor:
            return True
        p = p.parent
    return False


def escolhas():
    """A customer with credit and no receivables and a product that opens without a pending issue,
    from the data the program imported."""
    banco = glob.glob(os.path.join(os.environ["VENDRIX_DOCUMENTS"], "*.db"))[0]
    db = sqlite3.connect(banco)
    cpf = db.execute(
        "select cpf_cnpj from CLIENTES where STATUS = 'A' and (cast(CODCLI as integer) - 1) % 3"
        " <> 0 order by cast(VLRPENDENTE as real) desc limit 1").fetchone()[0]
    codigo = db.execute(
        "select p.codigo from PRODUTOS p join TABPRECO t on cast(t.idprod as integer) ="
        " cast(p.codigo as integer) and t.tbpreco = 'TAB01' where cast(p.codigo as integer) % 7"
        " <> 0 and (cast(p.codigo as integer) - 1) % 20 <> 0 and p.desc2 = '1' and t.desc1 = '0'"
        " and cast(t.valor as real) >= 30 order by cast(p.codigo as integer) limit 1").fetchone()[0]
    return cpf, codigo


def main():
    check(wait(application, 30) is not None, "o programa está no barramento de acessibilidade")
    # No window manager under Xvfb: the window is given the keyboard as one would give it.
    subprocess.run(["xdotool", "search", "--sync", "--name", "^vendrix$", "windowfocus", "--sync"],
                   check=False, timeout=30)

    usuario = wait(lambda: find(pyatspi.ROLE_TEXT, "Usuário"))
    senha = find(pyatspi.ROLE_PASSWORD_TEXT, "Senha") or find(pyatspi.ROLE_TEXT, "Senha")
    lembrar = find(pyatspi.ROLE_CHECK_BOX, "Lembrar")
    mostrar = find(pyatspi.ROLE_PUSH_BUTTON, "mostrar")
    check(usuario is not None and senha is not None, "login: campos 'Usuário' e 'Senha' por nome")
    check(lembrar is not None and mostrar is not None, "login: 'Lembrar' e 'mostrar' por nome")
    # The pictures inside the fields are no controls: every button a screen reader meets is named.
    botoes = [a for a in walk(frame()) if a.getRole() == pyatspi.ROLE_PUSH_BUTTON and showing(a)]
    check(botoes and all(b.name.strip() for b in botoes),
          "login: nenhum botão sem nome (%s)" % ", ".join(repr(b.name) for b in botoes))
    set_text(usuario, "demo")
    set_text(senha, "vendrix123")
    press(find(pyatspi.ROLE_PUSH_BUTTON, "ACESSAR"))

    fechar = wait(lambda: (lambda b: b if b and b.getState().contains(pyatspi.STATE_SENSITIVE)
                           else None)(find(pyatspi.ROLE_PUSH_BUTTON, "Clique para Fechar")), 90)
    check(fechar is not None, "importação: 'Clique para Fechar' habilitado")
    press(fechar)
    cliente_cpf, produto = escolhas()

    pedidos = wait(lambda: find(pyatspi.ROLE_PUSH_BUTTON, "Pedidos"))
    check(pedidos is not None, "home: o cartão 'Pedidos' é um botão")
    press(pedidos)
    criar = wait(lambda: find(pyatspi.ROLE_PUSH_BUTTON, "Criar Pedido"))
    press(criar)

    dialogo = wait(lambda: find(pyatspi.ROLE_DIALOG, "Lista Cliente"))
    check(dialogo is not None, "a lista de clientes é um diálogo")
    check(wait(lambda: only_dialog_under_frame("Lista Cliente"), 5) is not None,
          "com o diálogo aberto, nada abaixo dele aparece")
    pesquisa = wait(lambda: find(pyatspi.ROLE_TEXT, "Dados Cliente", dialogo))
    check(pesquisa is not None, "campo de pesquisa 'Dados Cliente' por nome")
    set_text(pesquisa, cliente_cpf)
    press(find(pyatspi.ROLE_PUSH_BUTTON, "Pesquisar", dialogo))
    lista = find(pyatspi.ROLE_LIST, "Lista de clientes", dialogo) or \
        find(pyatspi.ROLE_TABLE, "Lista de clientes", dialogo)
    check(lista is not None, "lista 'Lista de clientes' por nome")
    linha = wait(lambda: lista.getChildAtIndex(0) if lista.childCount == 1 else None, 15)
    check(linha is not None and linha.name != "", "a linha do cliente tem o seu texto: %s"
          % (linha.name if linha else ""))
    # A list takes the keyboard with Tab, as a screen reader's user gives it: from the search
    # field (which takes it directly), Tab to the list, Enter on its row.
    pesquisa.queryComponent().grabFocus()
    check(wait(lambda: pesquisa.getState().contains(pyatspi.STATE_FOCUSED), 5) is not None,
          "o campo de pesquisa recebe o teclado")
    for _ in range(6):
        if lista.getState().contains(pyatspi.STATE_FOCUSED):
            break
        key(TAB)
        time.sleep(0.3)
    check(lista.getState().contains(pyatspi.STATE_FOCUSED), "Tab leva à lista")
    key(RETURN)

    analise = wait(lambda: find(pyatspi.ROLE_PUSH_BUTTON, contains="Analise o Cliente"), 20)
    check(analise is not None, "detalhe do cliente: botão de criar o pedido")
    time.sleep(1.0)  # the customer's check
    press(analise)
    sim = wait(lambda: find(pyatspi.ROLE_PUSH_BUTTON, "Sim"))
    check(wait(lambda: only_dialog_under_frame("Criar Pedido"), 5) is not None,
          "'Criar Pedido' é um diálogo e esconde a tela")
    press(sim)

    adicionar = wait(lambda: find(pyatspi.ROLE_PUSH_BUTTON, "Adicionar Produto"), 20)
    check(adicionar is not None, "editor do pedido aberto")
    press(adicionar)
    busca = wait(lambda: find(pyatspi.ROLE_TEXT, "Dados Produtos"), 20)
    check(busca is not None, "campo de busca 'Dados Produtos' por nome")
    set_text(busca, produto)
    press(find(pyatspi.ROLE_PUSH_BUTTON, "Pesquisar"))
    quantidade = wait(lambda: find(pyatspi.ROLE_TEXT, "Quantidade"), 20)
    check(quantidade is not None, "detalhe do produto: campo 'Quantidade' por nome")
    set_text(quantidade, "3")
    press(find(pyatspi.ROLE_PUSH_BUTTON, "Adicionar  Produto"))
    voltar = wait(lambda: find(pyatspi.ROLE_PUSH_BUTTON, "Escanear Produto"), 20)
    check(voltar is not None, "de volta à lista de produtos ('Escanear Produto' por nome)")
    press(find(pyatspi.ROLE_PUSH_BUTTON, "Voltar"))

    itens = wait(lambda: (lambda l: l if l and l.childCount == 1 else None)(
        find(pyatspi.ROLE_LIST, "Itens do pedido") or find(pyatspi.ROLE_TABLE, "Itens do pedido")),
        20)
    check(itens is not None, "o item está na lista 'Itens do pedido'")
    if itens is not None:
        item = itens.getChildAtIndex(0)
        check("Qtde: 3" in item.name, "o item se lê: " + item.name)
        check("Editar" in item.description, "o item diz suas teclas: " + item.description)

    prazo = wait(lambda: find(pyatspi.ROLE_PUSH_BUTTON_MENU, contains="Forma de Pagamento") or
                 find(pyatspi.ROLE_PUSH_BUTTON, contains="Forma de Pagamento"), 10)
    check(prazo is not None, "forma de pagamento por nome: " + (prazo.name if prazo else ""))
    opcoes = [a for a in walk(prazo) if a.getRole() == pyatspi.ROLE_MENU_ITEM] if prazo else []
    check(len(opcoes) > 0, "as formas de pagamento estão na árvore: " +
          ", ".join(o.name for o in opcoes))
    if opcoes:
        escolhida = opcoes[0].name
        press(opcoes[0])
        check(wait(lambda: find(pyatspi.ROLE_PUSH_BUTTON_MENU, contains=": " + escolhida) or
                   find(pyatspi.ROLE_PUSH_BUTTON, contains=": " + escolhida), 10) is not None,
              "a forma escolhida se lê no nome do botão")

    transmitir = wait(lambda: (lambda b: b if b and b.getState().contains(pyatspi.STATE_SENSITIVE)
                               else None)(find(pyatspi.ROLE_PUSH_BUTTON, "Transmitir Pedido")), 10)
    check(transmitir is not None, "'Transmitir Pedido' habilitado")
    press(transmitir)
    sim = wait(lambda: find(pyatspi.ROLE_PUSH_BUTTON, "Sim"))
    press(sim)
    alerta = wait(lambda: next((a for a in walk(application()) if a.getRole() == pyatspi.ROLE_ALERT
                                and "enviado com sucesso" in a.name), None), 30)
    check(alerta is not None, "o aviso do envio é um alerta: " + (alerta.name if alerta else ""))

    print("%d passed, %d failed" % (passed, failed), flush=True)
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
