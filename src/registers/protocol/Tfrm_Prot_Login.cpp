/*
 * A frameless login dialog for the certifier, with its icons painted in code. The CPF/CNPJ box
 * punctuates a valid login through Documentos. When the login is complete, or when the user leaves
 * the box, focus moves to the password. Entrar authenticates against the module's current
 * certifier and ends the dialog with done(1) only when the certifier accepts. A refused login or a
 * DbError keeps the dialog open for another try.
 */
#include "Tfrm_Prot_Login.h"
#include "core/Documentos.h"
#include "core/TDM_Certificadora.h"
#include "data/DbError.h"
#include "widgets/Prompt.h"
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The same blue as #174e8a in the style sheets (23, 78, 138 are 0x17, 0x4e, 0x8a).
const QColor kAzul(23, 78, 138);

// The dialog's three pictures, drawn here so they follow the screen's scale.
QPixmap desenho(int lado, const std::function<void(QPainter&, const QRectF&)>& pintar)
{
    // A square transparent pixmap of side lado, filled with the blue brush and no pen. The
    // callback draws within the whole square.
    QPixmap p(lado, lado);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(kAzul);
    pintar(g, QRectF(0, 0, lado, lado));
    return p;
}

void pessoa(QPainter& g, const QRectF& r)
{
    const qreal w = r.width();
    // Every coordinate is a fraction of the side, so one drawing fits any size. At side 22 the
    // head is centred at (11, 7.04) with radius 4.4.
    g.drawEllipse(QPointF(w / 2, w * 0.32), w * 0.2, w * 0.2);
    QPainterPath corpo;
    corpo.moveTo(w * 0.12, w * 0.95);
    // The body is a closed curve from (0.12, 0.95) to (0.88, 0.95), pulled upward by controls at
    // 0.55.
    corpo.cubicTo(w * 0.12, w * 0.55, w * 0.88, w * 0.55, w * 0.88, w * 0.95);
    corpo.closeSubpath();
    g.drawPath(corpo);
}

void cadeado(QPainter& g, const QRectF& r)
{
    const qreal w = r.width();
    g.drawRoundedRect(QRectF(w * 0.18, w * 0.45, w * 0.64, w * 0.48), w * 0.06, w * 0.06);
    QPen arco(kAzul, w * 0.1);
    g.setPen(arco);
    g.setBrush(Qt::NoBrush);
    // Qt angles are in sixteenths of a degree, so 180*16 draws the upper half of an ellipse
    // centred at y 0.4. The two lines extend its ends from 0.4 down to 0.48, into the body that
    // starts at 0.45.
    g.drawArc(QRectF(w * 0.3, w * 0.1, w * 0.4, w * 0.6), 0, 180 * 16);
    g.drawLine(QPointF(w * 0.3, w * 0.4), QPointF(w * 0.3, w * 0.48));
    g.drawLine(QPointF(w * 0.7, w * 0.4), QPointF(w * 0.7, w * 0.48));
}

void escudo(QPainter& g, const QRectF& r)
{
    const qreal w = r.width();
    QPainterPath p;
    p.moveTo(w * 0.5, w * 0.04);
    p.lineTo(w * 0.9, w * 0.2);
    p.cubicTo(w * 0.9, w * 0.6, w * 0.7, w * 0.85, w * 0.5, w * 0.96);
    p.cubicTo(w * 0.3, w * 0.85, w * 0.1, w * 0.6, w * 0.1, w * 0.2);
    p.closeSubpath();
    g.drawPath(p);
    // The white check mark is painted over the filled shield; round caps and joins soften its
    // ends.
    g.setPen(QPen(Qt::white, w * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.drawPolyline(QPolygonF({QPointF(w * 0.32, w * 0.5), QPointF(w * 0.46, w * 0.64), QPointF(w * 0.7, w * 0.36)}));
}

QLabel* figura(QWidget* pai, const QString& nome, const QPixmap& p)
{
    // Parented to pai, so the label is deleted with the panel.
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    l->setPixmap(p);
    return l;
}

} // namespace

Tfrm_Prot_Login::Tfrm_Prot_Login(QWidget* parent, TDM_Certificadora* certificadora)
    : QDialog(parent), m_certificadora(certificadora ? certificadora : DM_Certificadora)
{
    setObjectName("frm_Prot_Login");
    setWindowTitle(QStringLiteral("Protocolo Digital"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    auto* painel = new QFrame(this);
    painel->setObjectName("pnl_Login");
    painel->setFrameShape(QFrame::StyledPanel);
    // The style is scoped by object name, so the white background and border apply to the panel
    // only, not its children.
    painel->setStyleSheet("QFrame#pnl_Login { background: white; border: 1px solid #174e8a; }");
    auto* fora = new QVBoxLayout(this);
    fora->setContentsMargins(0, 0, 0, 0);
    fora->addWidget(painel);

    img_Login = figura(painel, "img_Login", desenho(56, escudo));
    img_Usuario = figura(painel, "img_Usuario", desenho(22, pessoa));
    img_Cadeado = figura(painel, "img_Cadeado", desenho(22, cadeado));

    lbl_Entrar = new QLabel(QStringLiteral("Entrar no Sistema"), painel);
    lbl_Entrar->setObjectName("lbl_Entrar");
    QFont f = lbl_Entrar->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    lbl_Entrar->setFont(f);
    lbl_Entrar->setStyleSheet("color: #174e8a;");

    edt_CPF = new QLineEdit(painel);
    edt_CPF->setObjectName("edt_CPF");
    edt_CPF->setPlaceholderText(QStringLiteral("CPF ou CNPJ"));
    edt_CPF->setAccessibleName(QStringLiteral("CPF ou CNPJ"));
    // 18 fits a punctuated CNPJ: 14 digits plus 4 separators.
    edt_CPF->setMaxLength(18);
    edt_CPF->setMinimumWidth(220);

    edt_Senha = new QLineEdit(painel);
    edt_Senha->setObjectName("edt_Senha");
    edt_Senha->setPlaceholderText(QStringLiteral("Senha"));
    edt_Senha->setAccessibleName(QStringLiteral("Senha"));
    edt_Senha->setMaxLength(20);
    edt_Senha->setEchoMode(QLineEdit::Password);

    lbl_EsqueciSenha = new QLabel(QStringLiteral("Esqueci a Senha"), painel);
    lbl_EsqueciSenha->setObjectName("lbl_EsqueciSenha");
    // Hidden, and no click is connected to it.
    lbl_EsqueciSenha->hide();

    btn_Entrar = new QPushButton(QStringLiteral("Entrar"), painel);
    btn_Entrar->setObjectName("btn_Entrar");
    btn_Entrar->setAccessibleName(QStringLiteral("Entrar"));
    btn_Sair = new QPushButton(QStringLiteral("Sair"), painel);
    btn_Sair->setObjectName("btn_Sair");
    btn_Sair->setAccessibleName(QStringLiteral("Sair"));
    // Enter is handled by the boxes themselves, never by a default button.
    btn_Entrar->setAutoDefault(false);
    btn_Sair->setAutoDefault(false);

    auto* lay = new QVBoxLayout(painel);
    lay->setContentsMargins(28, 20, 28, 20);
    lay->setSpacing(10);
    auto* topo = new QHBoxLayout;
    topo->addWidget(img_Login);
    topo->addWidget(lbl_Entrar, 1);
    lay->addLayout(topo);
    auto* linhaCpf = new QHBoxLayout;
    linhaCpf->addWidget(img_Usuario);
    linhaCpf->addWidget(edt_CPF, 1);
    lay->addLayout(linhaCpf);
    auto* linhaSenha = new QHBoxLayout;
    linhaSenha->addWidget(img_Cadeado);
    linhaSenha->addWidget(edt_Senha, 1);
    lay->addLayout(linhaSenha);
    lay->addWidget(lbl_EsqueciSenha);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btn_Entrar);
    botoes->addWidget(btn_Sair);
    lay->addLayout(botoes);

    setTabOrder(edt_CPF, edt_Senha);
    setTabOrder(edt_Senha, btn_Entrar);
    setTabOrder(btn_Entrar, btn_Sair);

    // pontuarLogin's setText fires textChanged again. The second pass finds the text already
    // punctuated, does not set it, and only moves focus, so the recursion ends.
    connect(edt_CPF, &QLineEdit::textChanged, this, &Tfrm_Prot_Login::edt_CPFChange);
    // Leaving the box (Tab, a click elsewhere or Enter) completes a CPF typed without punctuation.
    connect(edt_CPF, &QLineEdit::editingFinished, this, &Tfrm_Prot_Login::pontuarLogin);
    connect(edt_CPF, &QLineEdit::returnPressed, this, [this] {
        edt_Senha->setFocus();
        edt_Senha->selectAll();
    });
    // Enter in the password box submits, like the button.
    connect(edt_Senha, &QLineEdit::returnPressed, this, &Tfrm_Prot_Login::btn_EntrarClick);
    connect(btn_Entrar, &QPushButton::clicked, this, &Tfrm_Prot_Login::btn_EntrarClick);
    connect(btn_Sair, &QPushButton::clicked, this, &QDialog::reject);

    adjustSize();
    // The window is centred on the available area of its screen. When no screen is known, it keeps
    // its default position.
    if (QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    edt_CPF->setFocus();
}

bool Tfrm_Prot_Login::pontuarLogin()
{
    const QString texto = edt_CPF->text();
    // ValidarCpfCnpj returns an empty string for a valid login; any message means invalid, and the
    // text is left as typed.
    if (!Documentos::ValidarCpfCnpj(texto).isEmpty())
        return false;
    const QString pontuado = Documentos::FormatarCpfCnpj(Documentos::Digitos(texto));
    if (pontuado != texto)
        edt_CPF->setText(pontuado);
    return true;
}

void Tfrm_Prot_Login::edt_CPFChange()
{
    // The box moves on by itself only when nothing more can be typed: a valid CNPJ (14 digits) or a
    // valid CPF written with its punctuation. Eleven bare digits may still be the start of a CNPJ, so a
    // CPF typed as digits waits for the user to leave the box.
    static const QRegularExpression cpfPontuado(QStringLiteral("^\\d{3}\\.\\d{3}\\.\\d{3}-\\d{2}$"));
    const QString texto = edt_CPF->text();
    // "12345678901" is not complete, since eleven digits may still grow into a CNPJ.
    // "123.456.789-01" matches the pattern, and fourteen digits count with or without punctuation.
    const bool completo =
        Documentos::Digitos(texto).size() == 14 || cpfPontuado.match(texto.trimmed()).hasMatch();
    if (!completo || !pontuarLogin())
        return;
    edt_Senha->setFocus();
    edt_Senha->selectAll();
}

void Tfrm_Prot_Login::btn_EntrarClick()
{
    // The check passes when only one box is empty; authentication then judges what was given.
    if (edt_CPF->text().isEmpty() && edt_Senha->text().isEmpty()) {
        Prompt::information(QStringLiteral("Informação"), QStringLiteral("Por Favor, Digite o Login e Senha de Acesso!"),
                            this);
        return;
    }
    // The result is ignored: the login goes to the certifier punctuated when valid and as typed
    // otherwise.
    pontuarLogin();
    // atual() is set when entrar connects to a chosen certifier.
    if (!m_certificadora || !m_certificadora->atual()) {
        Prompt::error(QStringLiteral("Telva"), QStringLiteral("Escolha a certificadora antes de entrar."), this);
        return;
    }
    try {
        // A false result leaves the dialog open so the user can retry.
        if (m_certificadora->Autenticar_UsuarioCertificadora(m_certificadora->atual()->ID_Certificadora,
                                                             edt_CPF->text(), edt_Senha->text(), this))
            done(1);
    } catch (const DbError& e) {
        Prompt::error(QStringLiteral("Telva"), e, this);
    }
}
