/*
 * Turns what the operator types and what the scale and RFID reader send into rows of an open
 * collection. Every reading passes through the FilaLeituras queue and reaches tratar. A typed
 * number is normalised and searched according to its shape: free text, 6 to 8 digits, or 15
 * digits. The animal found then goes through owner, status, duplicate, registration and filter
 * checks before InsercaoColeta writes it in one transaction. ProcurarNumero and InserirAnimal hold
 * a FilaLeituras::Vez for the turn and hand their result to lembrar, so weights and chips read
 * meanwhile reach the inserted row through destino. ProcessandoLista silences most prompts and
 * focus moves, and QryBuscaPorSisbov is the shared lookup that each search opens and most refusals
 * close.
 */
#include "EntradaColeta.h"
#include "AlertasColeta.h"
#include "InsercaoColeta.h"
#include "Speaker.h"
#include "Tfrm_ColetaCadastro.h"
#include "Tfrm_ColetaDadosAnimal.h"
#include "collection/devices/ChipColeta.h"
#include "collection/devices/LeiturasRFID.h"
#include "collection/module/BuscaAnimal.h"
#include "collection/module/TDM_Coleta.h"
#include "collection/module/ColetaGravacao.h"
#include "collection/pages/ComponentesColeta.h"
#include "collection/pages/CoresColeta.h"
#include "collection/pages/GrupoOpcoes.h"
#include "collection/pages/JanelaColeta.h"
#include "collection/pages/PaginaColeta.h"
#include "collection/pages/PaginaConfiguracoes.h"
#include "collection/pages/PaginaResultado.h"
#include "Tfrm_Coleta_ListagemEncontrados.h"
#include "core/RotinasSisbov.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/ModalForms.h"
#include "widgets/Prompt.h"
#include <QAction>
#include <QColor>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QSpinBox>

using Desfecho = EntradaColeta::Desfecho;

namespace {

// Passed to RotinasSisbov::AplicarMascara only in the 15-digit path, so the box then shows the
// formatted form of the number read.
const QString kMascara = QStringLiteral("*** ** ***  ****** - *");

// True when the value, trimmed, reads "Sim" in any letter case; null or empty gives false. Used
// for the collection's P_PEDIR_ANCA setting.
bool sim(const QVariant& v) { return v.toString().trimmed().compare(QLatin1String("Sim"), Qt::CaseInsensitive) == 0; }

} // namespace

// Keeps plain pointers to the window and the reading queue, so both must outlive this object;
// every handler below reaches widgets and the data module through m_janela.
EntradaColeta::EntradaColeta(JanelaColeta& janela, FilaLeituras& fila, QObject* parent)
    : QObject(parent), m_janela(&janela), m_fila(&fila)
{
    // Lost readings and failed handling come back here, so the operator at the chute learns of
    // them through the notice line.
    connect(m_fila, &FilaLeituras::esquecida, this, &EntradaColeta::esquecida);
    connect(m_fila, &FilaLeituras::falhou, this, &EntradaColeta::falhou);
    // The overflow signal carries only a count; the warning cannot name the lost animals, so it
    // asks for all of them to be read again.
    connect(m_fila, &FilaLeituras::descartou, this, [this](int total) {
        Prompt::warning(m_janela->titulo(),
                        QStringLiteral("Chegaram leituras demais da balança, do bastão ou do teclado enquanto um animal "
                                       "era inserido: %1 delas não puderam esperar e foram descartadas. Leia esses "
                                       "animais novamente.")
                            .arg(total),
                        m_janela->widget());
    });
}

// ------------------------------------------------------------------------------------ helpers

EntradaColeta::Insercao EntradaColeta::recusar(Desfecho d, const QString& motivo, bool mostrar)
{
    // The prompt appears only when requested and no list is being processed. The returned Insercao
    // always carries the outcome, row 0 and the reason, so a list import can still report why a
    // number was skipped.
    if (mostrar && !m_janela->modulo()->ProcessandoLista)
        Prompt::error(m_janela->titulo(), motivo, m_janela->widget());
    return {d, 0, motivo};
}

void EntradaColeta::focarNumero()
{
    // During list processing focus is left where it is; every refusal path below calls this after
    // its prompt.
    if (m_janela->modulo()->ProcessandoLista)
        return;
    m_janela->Page0Coleta->edtNumeroSisbov->setFocus();
}

void EntradaColeta::falarSeNaoEncontrado(const QString& palavra)
{
    const PaginaConfiguracoes* p = m_janela->Page1Configuracoes;
    // Spoken only outside list processing, and only when both the sound-alert group and the "not
    // found" option are on; the word is handed to Speaker as it is.
    if (!m_janela->modulo()->ProcessandoLista && p->grpAlertasSonoros->marcado() && p->chkNaoEncontrado->isChecked())
        Speaker::atual().falar(palavra);
}

EntradaColeta::Insercao EntradaColeta::naoEncontrado()
{
    // The empty lookup is closed first, so inserirAnimal, which needs an open lookup with a row,
    // cannot act on a stale result.
    m_janela->modulo()->QryBuscaPorSisbov->close();
    const Insercao r = recusar(Desfecho::NaoEncontrado, QStringLiteral("Este Número não foi encontrado na Base!"));
    falarSeNaoEncontrado(QStringLiteral("NaoLocalizado"));
    focarNumero();
    return r;
}

EntradaColeta::Insercao EntradaColeta::numeroInvalido(const QString& texto)
{
    // Every malformed input ends the same way: Invalido with the given text, a spoken warning and
    // focus back on the number box.
    const Insercao r = recusar(Desfecho::Invalido, texto);
    falarSeNaoEncontrado(QStringLiteral("NumeroInvalido"));
    focarNumero();
    return r;
}

// ------------------------------------------------------------------------------------ number entry

// The outcome is kept before the turn ends: what waited for this reading is handled as the turn ends.
EntradaColeta::Insercao EntradaColeta::lembrar(const Insercao& r)
{
    // What the turn was about: the readings that came during it go with its row.
    if (r)
        m_fila->anotar(r.idLinha);
    return r;
}

EntradaColeta::Insercao EntradaColeta::ProcurarNumero()
{
    // The guard lives until the result has reached lembrar, so readings that arrive during the
    // search and insertion belong to this turn.
    const FilaLeituras::Vez vez(*m_fila);
    return lembrar(procurarNumero());
}

EntradaColeta::Insercao EntradaColeta::InserirAnimal(const QString& numero, const QString& peso, const QString& chip)
{
    // procurarCurto, procurar15 and tratarChip call this public form, so their insertions also go
    // through lembrar, even inside a turn that ProcurarNumero already opened.
    const FilaLeituras::Vez vez(*m_fila);
    return lembrar(inserirAnimal(numero, peso, chip));
}

EntradaColeta::Insercao EntradaColeta::procurarNumero()
{
    TDM_Coleta* dm = m_janela->modulo();
    QLineEdit* caixa = m_janela->Page0Coleta->edtNumeroSisbov;
    // Spaces and dashes are removed and letters upper-cased, so "123 456-7" becomes "1234567". An
    // empty result, or a collection that is not open, returns Invalido with no prompt.
    QString texto = caixa->text();
    texto.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
    texto = texto.toUpper();
    if (texto.isEmpty() || !dm->coletaAberta())
        return {Desfecho::Invalido, 0, {}};

    // Only the farm of the collection when the settings say so; bound, as everything typed.
    QString fazenda;
    QVariantMap parametros;
    // The farm filter is a SQL fragment with parameters bound from the open collection; every
    // search below puts its own condition after it.
    if (m_janela->Page1Configuracoes->chkBuscarSomenteEras->isChecked()) {
        fazenda = QStringLiteral(" and a.Cod_Propriedade = :FAZ_PROPRIEDADE and a.Cod_Proprietario = :FAZ_PROPRIETARIO");
        parametros.insert("FAZ_PROPRIEDADE", dm->QryColeta->value("COD_PROPRIEDADE"));
        parametros.insert("FAZ_PROPRIETARIO", dm->QryColeta->value("COD_PROPRIETARIO"));
    }
    // Digits alone are a number however many there are (too many for an integer are still no rump number).
    const bool soDigitos = RotinasSisbov::SoNumeros(texto).size() == texto.size();
    // Text that is not all digits and that EhNumero rejects is searched as a rump number or a
    // registration instead.
    if (!soDigitos && !RotinasSisbov::EhNumero(texto))
        return procurarTexto(texto, fazenda, parametros);

    // The digits are taken again from the raw box text. Example: "0105 0000 1234 5678" has 16
    // digits with a leading zero, so it becomes the 15 digits "105000012345678", which are written
    // back to the box. Sixteen digits without a leading zero, or 17 and more, clear the box and
    // are refused.
    QString digitos = RotinasSisbov::SoNumeros(caixa->text());
    // A leading zero of a 16-digit reading is the reader's; anything longer is no number of ours (and taking
    // digits off one at a time would never end).
    if (digitos.size() == 16 && digitos.startsWith(QLatin1Char('0'))) {
        digitos = digitos.mid(1);
        caixa->setText(digitos);
    } else if (digitos.size() >= 16) {
        caixa->clear();
        return numeroInvalido(QStringLiteral("Número Inválido"));
    }
    // Lengths 6 to 8 go to the partial search and 15 to the exact one; any other length, such as 5
    // or 12, is refused with the format message.
    switch (digitos.size()) {
    case 6:
    case 7:
    case 8:
        return procurarCurto(digitos, fazenda, parametros);
    case 15:
        return procurar15(digitos, fazenda, parametros);
    default:
        return numeroInvalido(QStringLiteral("Este Número não está em um formato de 6/7/8/15/16 dígitos!"));
    }
}

bool EntradaColeta::escolher()
{
    // The lookup is put on its first match, and with more than one row the operator chooses in the
    // list form. The result is true only if the lookup is still open and has a row afterwards, so
    // closing or emptying it in the form counts as giving up.
    Dataset& b = *m_janela->modulo()->QryBuscaPorSisbov;
    b.first();
    if (b.recordCount() > 1) {
        Tfrm_Coleta_ListagemEncontrados f(m_janela->modulo(), m_janela->widget());
        ModalForms::exec(&f);
    }
    return b.active() && !b.isEmpty();
}

EntradaColeta::Insercao EntradaColeta::procurarTexto(const QString& texto, const QString& fazenda,
                                                     const QVariantMap& parametros)
{
    TDM_Coleta* dm = m_janela->modulo();
    QVariantMap p = parametros;
    // The typed text is matched anywhere in the rump number or the registration, both bound as
    // parameters: "AB12" becomes "%AB12%".
    p.insert("TEXTO_ANCA", QStringLiteral("%") + texto + QStringLiteral("%"));
    p.insert("TEXTO_REGISTRO", QStringLiteral("%") + texto + QStringLiteral("%"));
    dm->AbrirBusca(fazenda + QStringLiteral(" and (a.NRO_ANCA like :TEXTO_ANCA or a.REGISTRO like :TEXTO_REGISTRO)"), p);
    if (dm->QryBuscaPorSisbov->isEmpty())
        return naoEncontrado();
    if (!escolher())
        return {Desfecho::Recusada, 0, {}};
    // The chosen animal's number replaces the typed text, and the whole search runs again through
    // the public entry, so the number found goes through the same checks as a typed one.
    m_janela->Page0Coleta->edtNumeroSisbov->setText(dm->QryBuscaPorSisbov->value("NRO_SISBOV").toString());
    return ProcurarNumero();
}

EntradaColeta::Insercao EntradaColeta::procurarCurto(const QString& digitos, const QString& fazenda,
                                                     QVariantMap parametros)
{
    TDM_Coleta* dm = m_janela->modulo();
    // BuscaAnimal::porDigitos supplies the SQL condition and its parameters for the partial
    // number. They are merged into the farm parameters, and a parameter of the same name replaces
    // the earlier one.
    const BuscaAnimal::Condicao porDigitos = BuscaAnimal::porDigitos(digitos);
    for (auto it = porDigitos.parametros.cbegin(); it != porDigitos.parametros.cend(); ++it)
        parametros.insert(it.key(), it.value());
    dm->AbrirBusca(fazenda + porDigitos.sql, parametros);
    if (dm->QryBuscaPorSisbov->isEmpty())
        return naoEncontrado();
    if (!escolher())
        return {Desfecho::Recusada, 0, {}};
    PaginaColeta* c = m_janela->Page0Coleta;
    // The full number of the chosen animal is shown and inserted with whatever is in the weight
    // box; no chip goes with a typed number.
    c->edtNumeroSisbov->setText(dm->QryBuscaPorSisbov->value("NRO_SISBOV").toString());
    return InserirAnimal(c->edtNumeroSisbov->text(), c->edtPeso->text(), QString());
}

EntradaColeta::Insercao EntradaColeta::procurar15(const QString& digitos, const QString& fazenda,
                                                  QVariantMap parametros)
{
    TDM_Coleta* dm = m_janela->modulo();
    PaginaColeta* c = m_janela->Page0Coleta;
    // The masked number is shown before it is checked, so an invalid number stays visible in its
    // formatted form.
    c->edtNumeroSisbov->setText(RotinasSisbov::AplicarMascara(digitos, kMascara));
    const qint64 numero = digitos.toLongLong();
    // The number is rebuilt from its integer by RotinasSisbov::NumSisbovNum and must equal the
    // digits read; otherwise it is refused as invalid.
    if (RotinasSisbov::NumSisbovNum(numero) != digitos)
        return numeroInvalido(QStringLiteral("Este Número é inválido!"));
    // The grid is checked before the database, so a number already collected costs no query.
    if (dm->QryAnimaisColetaGrid->find("NRO_SISBOV", {numero}) >= 0) {
        const Insercao r = recusar(Desfecho::JaNaColeta, QStringLiteral("Este Número já foi inserido na coleta!"));
        focarNumero();
        return r;
    }
    parametros.insert("NUMERO", numero);
    // Exact match on the number, still inside the farm filter when that setting is on.
    dm->AbrirBusca(fazenda + QStringLiteral(" and a.NRO_SISBOV = :NUMERO"), parametros);
    if (dm->QryBuscaPorSisbov->isEmpty())
        return naoEncontrado();
    return InserirAnimal(c->edtNumeroSisbov->text(), c->edtPeso->text(), QString());
}

// ------------------------------------------------------------------------------------ insertion

EntradaColeta::Insercao EntradaColeta::gravarPeso(const QString& peso, qint64 idLinha)
{
    TDM_Coleta* dm = m_janela->modulo();
    Dataset& g = *dm->QryAnimaisColetaGrid;
    // Refused silently when the collection is closed, or when no row is given and the grid has no
    // current row to take the weight.
    if (!dm->coletaAberta() || (idLinha == 0 && (g.isEmpty() || g.row() < 0)))
        return {Desfecho::Recusada, 0, {}};
    // The text is converted by ColetaGravacao::quilos and judged by recusaPeso. A non-empty
    // refusal stops the write and is shown as Invalido.
    const qint64 kg = ColetaGravacao::quilos(peso);
    if (const QString recusa = ColetaGravacao::recusaPeso(kg); !recusa.isEmpty())
        return recusar(Desfecho::Invalido, recusa);
    // The row selected now (the animal whose weight this is, never simply the last one read), or the one the
    // weight was read with; the cursor stays where the operator left it.
    const qint64 selecionada = g.active() && !g.isEmpty() && g.row() >= 0 ? g.value("ID").toLongLong() : 0;
    // Example: a weight read with row 17 while the operator has row 42 selected is written to 17,
    // and the cursor is then put back on 42. With idLinha 0 the weight goes to 42.
    const qint64 id = idLinha ? idLinha : selecionada;
    try {
        // A false return is taken as the row having left the collection: AposExcluirLinha drops it
        // from the display and the outcome is Falhou.
        if (!InsercaoColeta::gravarPeso(*dm->Conexao, dm->coleta(), id, int(kg))) {
            dm->AposExcluirLinha(id);
            return recusar(Desfecho::Falhou, QStringLiteral("Este animal não está mais na coleta: outro usuário pode "
                                                            "tê-lo excluído."));
        }
    } catch (const DbError& e) {
        // On a database error the prompt is skipped during list processing, the displayed data is
        // read again, and the error text becomes the outcome's reason.
        if (!dm->ProcessandoLista)
            Prompt::error(m_janela->titulo(), e, m_janela->widget());
        lerDeNovo();
        return {Desfecho::Falhou, 0, e.message()};
    }
    try {
        // Refreshes the written row in the grid; a failure here does not undo the stored weight,
        // so the outcome stays PesoGravado.
        dm->AposGravarLinha(id);
        if (selecionada && selecionada != id)
            dm->LocalizarLinha(selecionada);
    } catch (const DbError& e) {
        // Stored, but not read back: what is shown comes from the database again.
        Prompt::error(m_janela->titulo(), e, m_janela->widget());
        lerDeNovo();
    }
    // The weight box is emptied only after a stored weight, so a refused or failed value stays in
    // it for correction.
    m_janela->Page0Coleta->edtPeso->clear();
    return {Desfecho::PesoGravado, id, {}};
}

EntradaColeta::Insercao EntradaColeta::inserirAnimal(const QString& numero, const QString& peso, const QString& chip)
{
    TDM_Coleta* dm = m_janela->modulo();
    PaginaColeta* c = m_janela->Page0Coleta;
    // Read once because list processing leaves several steps out: the duplicate warning, the
    // alerts, the registration offer, the pre-insertion form and the after-insert refresh.
    const bool lista = dm->ProcessandoLista;
    // With neither a number nor a chip, a weight alone is stored on the selected grid row, and an
    // empty weight gives an empty Insercao.
    if (numero.trimmed().isEmpty() && chip.trimmed().isEmpty())
        return peso.trimmed().isEmpty() ? Insercao{} : gravarPeso(peso);

    Dataset& b = *dm->QryBuscaPorSisbov;
    // The animal must be the current row of an open lookup; this also refuses when an earlier step
    // closed the lookup.
    if (!dm->coletaAberta() || !b.active() || b.isEmpty())
        return {Desfecho::NaoEncontrado, 0, {}};
    const Dataset& col = *dm->QryColeta;
    // The weight that goes with the animal is checked before anything is asked: the operator weighs again.
    const qint64 kg = ColetaGravacao::quilos(peso);
    if (const QString recusa = ColetaGravacao::recusaPeso(kg); !recusa.isEmpty()) {
        // Closing the lookup on this refusal and the later ones means a repeated Enter cannot
        // insert the animal again without a new search.
        b.close();
        focarNumero();
        return recusar(Desfecho::Invalido, recusa);
    }

    // The animal's owner and property must both equal the collection's, compared as integers. The
    // message lists the animal's own property and owner with their names, separated by carriage
    // returns.
    if (b.value("COD_PROPRIETARIO").toInt() != col.value("COD_PROPRIETARIO").toInt() ||
        b.value("COD_PROPRIEDADE").toInt() != col.value("COD_PROPRIEDADE").toInt()) {
        const QString texto = QStringLiteral("Este Número não pertence à esta propriedade ou Proprietário:\rNRO_SISBOV: ") +
                              numero + QStringLiteral("\rPropriedade : ") + b.value("COD_PROPRIEDADE").toString() +
                              QStringLiteral("-") + b.value("RAZAO_SOCIAL").toString() +
                              QStringLiteral("\rProprietário : ") + b.value("COD_PROPRIETARIO").toString() +
                              QStringLiteral("-") + b.value("NOME_PRO").toString();
        b.close();
        focarNumero();
        return recusar(Desfecho::OutraFazenda, texto);
    }
    // UTILIZADO decides two cases: "USO" with any status other than VIVO is refused here, and
    // "CERT" leads to the registration offer below.
    const QString utilizado = b.value("UTILIZADO").toString().trimmed();
    if (utilizado == QLatin1String("USO") && b.value("DESCRICAO").toString().trimmed().toUpper() != QLatin1String("VIVO")) {
        // Also during a list import: a dead or slaughtered animal joins no collection in silence.
        b.close();
        focarNumero();
        return recusar(Desfecho::NaoVivo, QStringLiteral("Animal não está VIVO!"));
    }
    const qint64 nro = b.value("NRO_SISBOV").toLongLong();
    // A duplicate is found by number in the grid after the lookup is closed; during a list this
    // outcome is returned with no prompt and no clearing of boxes.
    if (dm->QryAnimaisColetaGrid->find("NRO_SISBOV", {nro}) >= 0) {
        b.close();
        const QString texto = QStringLiteral("Número Já foi Lançado!");
        if (!lista) {
            Prompt::warning(m_janela->titulo(), texto, m_janela->widget());
            c->edtNumeroSisbov->clear();
            focarNumero();
        }
        return {Desfecho::JaNaColeta, 0, texto};
    }
    // Alerts are spoken before any question, only outside a list, with the sound button on and
    // either the on-found choice or the sound-alert group set.
    if (!lista && ComponentesColeta::ligado(c->btnSom) &&
        (m_janela->Page1Configuracoes->rgAoEncontrar->marcado() || m_janela->Page1Configuracoes->grpAlertasSonoros->marcado()))
        falarAlertas();

    // Everything is asked first; only then is anything written.
    std::optional<CadastroColeta::Registro> cadastro;
    if (utilizado == QLatin1String("CERT")) {
        // During a list an animal still in stock is refused without asking. Interactively the
        // operator may register it, and the form's record is kept in memory until the insertion
        // transaction.
        if (lista)
            return {Desfecho::Recusada, 0, QStringLiteral("O Número ainda consta no estoque como Disponível para Cadastro!")};
        if (!Prompt::yesNo(m_janela->titulo(),
                           QStringLiteral("O Número ainda consta no estoque como Disponível para Cadastro!\r\n\r\n"
                                          "Deseja cadastrar agora?"),
                           Prompt::Yes, m_janela->widget()))
            return {Desfecho::Recusada, 0, {}};   // the lookup stays open until the next search
        // PesoAtual, taken from the weight box on Enter or on leaving it, is handed to the
        // registration form. A form closed without a record, or a lookup closed meanwhile, ends
        // the insertion.
        Tfrm_ColetaCadastro f(dm, PesoAtual, m_janela->widget());
        ModalForms::exec(&f);
        if (!b.active() || b.isEmpty() || !f.registro())
            return {Desfecho::Recusada, 0, {}};
        cadastro = f.registro();
        // The lookup row is updated in memory, so the filters and InsercaoColeta::daBusca below
        // read the registered values.
        mostrarRegistro(*cadastro);
    }
    const QString antes = m_janela->Page1Configuracoes->rgPreInsercao->valor();
    // Any pre-insertion choice other than empty or "Normal" opens the animal data form; a lookup
    // that is closed or empty afterwards ends the insertion.
    if (!lista && !antes.isEmpty() && antes != QLatin1String("Normal")) {
        Tfrm_ColetaDadosAnimal f(dm, m_janela->widget());
        ModalForms::exec(&f);
        if (!b.active() || b.isEmpty())
            return {Desfecho::Recusada, 0, {}};
    }
    // Filters run only with their button on. The returned reason combines the refused filters with
    // the origin setting.
    if (ComponentesColeta::ligado(c->btnFiltros)) {
        const QList<FiltrosColeta::Filtro> recusaram = filtrosQueRecusaram();
        if (!recusaram.isEmpty()) {
            b.close();
            focarNumero();
            return {Desfecho::Recusada, 0,
                    FiltrosColeta::motivoRecusa(recusaram, m_janela->Page1Configuracoes->rgOrigem->valor())};
        }
    }

    // One short transaction: the registration gathered, the row, the collection's totals.
    InsercaoColeta::Resultado r;
    try {
        // The row is built from the lookup row and the collection, with the checked weight, the
        // chip and the current time; coletaAbertaCancelada is copied from the collection.
        InsercaoColeta::Linha linha = InsercaoColeta::daBusca(b, col, int(kg), chip, Clock::now());
        linha.coletaAbertaCancelada = dm->coleta().abertaCancelada;
        // When there is a registration record, it is written in the same call as the row.
        r = InsercaoColeta::inserir(*dm->Conexao, linha, cadastro ? &*cadastro : nullptr);
    } catch (const DbError& e) {
        // On failure the lookup is closed too, so the animal must be searched again; the displayed
        // data is read again.
        b.close();
        if (!lista)
            Prompt::error(m_janela->titulo(), e, m_janela->widget());
        lerDeNovo();
        focarNumero();
        return {Desfecho::Falhou, 0, e.message()};
    }
    // The lookup is closed once the row is written, so inserting again needs a new search.
    b.close();
    if (!lista) {
        try {
            // During a list the grid refresh, stock refresh, load check and box clearing are left
            // out, and only the new row id is returned.
            depoisDeInserir(r.idLinha, r.cadastrado, cadastro.has_value());
        } catch (const DbError& e) {
            // Stored, but not read back: what is shown comes from the database again.
            Prompt::error(m_janela->titulo(), e, m_janela->widget());
            lerDeNovo();
        }
    }
    // Returned even when the refresh failed, since the row is already stored.
    return {Desfecho::Inserida, r.idLinha, {}};
}

void EntradaColeta::mostrarRegistro(const CadastroColeta::Registro& r)
{
    TDM_Coleta* dm = m_janela->modulo();
    Dataset& b = *dm->QryBuscaPorSisbov;
    // The release date is the identification date plus CadastroColeta::kDiasLiberacao days.
    const QDate liberacao = r.identificacao.addDays(CadastroColeta::kDiasLiberacao);
    // Status 1 is the value written below, so its description is read to match it.
    const QVariant status = dm->Conexao->scalar("select DESCRICAO from LISTA_STATUS where ID_STATUS = 1");
    QVariant lote;
    const Dataset& lotes = *dm->QryNovoLote;
    // The lot label is "NUMERO_LOTE - OBS" from the open lot list. i stays -1 when no lot was
    // chosen or the list is closed, and lote then stays null.
    if (const int i = r.lote.isNull() || !lotes.active() ? -1 : lotes.find("ID_LOTE", {r.lote}); i >= 0)
        lote = lotes.valueAt(i, lotes.fieldByName("NUMERO_LOTE").index()).toString() + QStringLiteral(" - ") +
               lotes.valueAt(i, lotes.fieldByName("OBS").index()).toString();
    // Changed in memory only: without its connection the lookup posts to itself, and its calculated fields
    // (ages, age class, Hilton) follow the new dates.
    FbConnection* conexao = b.connection();
    b.setConnection(nullptr);
    try {
        b.edit();
        b.setValue("RACA", r.raca);
        b.setValue("SEXO", r.sexo);
        b.setValue("ORIGEM", QStringLiteral("S"));
        b.setValue("STATUS", 1);
        b.setValue("DESCRICAO", status);
        b.setValue("DATA_NASC", r.nascimento);
        b.setValue("DATA_INCLUSAO", r.identificacao);
        b.setValue("DATA_IDENTIFICACAO", r.identificacao);
        b.setValue("DATA_LIBERACAO", liberacao);
        b.setValue("UTILIZADO", QStringLiteral("USO"));
        b.setValue("ID_TIPO_ENTRADA", r.tipoEntrada);
        // Entry types count from 1, so type 1 takes the first name in ListaTiposEntrada; an index
        // out of range gives an empty value.
        b.setValue("TIPO_ENTRADA", dm->ListaTiposEntrada.value(r.tipoEntrada - 1));
        // Lot fields are written only when a lot was chosen; otherwise the row keeps the lot it
        // had.
        if (!r.lote.isNull()) {
            b.setValue("ID_LOTE", r.lote);
            b.setValue("LOTE", lote);
        }
        // Only the release date and the row's DATA_BASE are passed to BuscaAnimal::calcular here,
        // and only its noventena result is stored.
        b.setValue("NOVENTENA", BuscaAnimal::calcular({}, {}, liberacao, b.value("DATA_BASE").toDate(), 0, 0).noventena);
        b.post();
    } catch (...) {
        b.cancel();
        b.setConnection(conexao);
        throw;
    }
    b.setConnection(conexao);
}

QList<FiltrosColeta::Filtro> EntradaColeta::filtrosQueRecusaram()
{
    TDM_Coleta* dm = m_janela->modulo();
    const PaginaConfiguracoes* p = m_janela->Page1Configuracoes;
    FiltrosColeta::Ajustes a;
    // The settings are copied from the configuration page into one value, so
    // FiltrosColeta::avaliar receives them as plain data.
    a.origem = p->rgOrigem->valor();
    a.idades = p->grpIdades->marcado();
    // Age bands come from the data module's in-memory table.
    a.faixas = FaixasIdades::daTabela(*dm->MemTableFaixasIdades);
    a.sexo = p->rgSexo->marcado();
    a.sexoEscolhido = p->rgSexo->valor();
    a.coletas = p->grpColetaFiltro->marcado();
    a.dias = p->edtDiasColetas->value();
    a.dataColeta = dm->QryColeta->value("DATA").toDate();
    a.hilton = p->rgHILTON->marcado();
    a.hiltonEscolhido = p->rgHILTON->valor();
    a.noventena = p->rgNoventena->marcado();
    a.noventenaEscolhida = p->rgNoventena->valor();
    a.trato = p->rgTratoSanitario->marcado();
    a.tratoEscolhido = p->rgTratoSanitario->valor();
    a.lote = p->grpLote->marcado();
    a.loteAceito = p->lbl_NLote->text();

    QList<FiltrosColeta::Filtro> recusaram;
    for (const FiltrosColeta::Pergunta& q :
         FiltrosColeta::avaliar(a, FiltrosColeta::daBusca(*dm->QryBuscaPorSisbov), dm->ProcessandoLista)) {
        // Each Pergunta from avaliar names a filter. It counts as refused when it is marked
        // semPergunta, or when the answer is anything but Yes.
        bool sim = false;
        if (!q.semPergunta) {
            Prompt::Request r;
            r.kind = q.tipo;
            // The title falls back to the window's when the question has none; the default button
            // comes from the question.
            r.title = q.titulo.isEmpty() ? m_janela->titulo() : q.titulo;
            r.text = q.texto;
            r.buttons = Prompt::Yes | Prompt::No;
            r.defaultButton = q.padrao;
            sim = Prompt::show(r, m_janela->widget()) == Prompt::Yes;
        }
        if (!sim)
            recusaram << q.filtro;
    }
    // An origin refusal is explained again with its own text, outside list processing.
    if (recusaram.contains(FiltrosColeta::Filtro::Origem) && !dm->ProcessandoLista)
        Prompt::error(m_janela->titulo(), FiltrosColeta::textoOrigem(a.origem), m_janela->widget());
    return recusaram;
}

void EntradaColeta::falarAlertas()
{
    const PaginaConfiguracoes* p = m_janela->Page1Configuracoes;
    const Dataset& b = *m_janela->modulo()->QryBuscaPorSisbov;
    AlertasColeta::Ajustes a;
    // Copied from the page. AlertasColeta::FalarAlertas builds the texts from the lookup's
    // handling, number and two status fields, and each text is spoken in order.
    a.aoEncontrar = p->rgAoEncontrar->valor();
    a.alertasSonoros = p->grpAlertasSonoros->marcado();
    a.novImpossivel = p->chkNovImpossivel->isChecked();
    a.novBloqueada = p->chkNovBloqueada->isChecked();
    a.novLiberada = p->chkNovLiberada->isChecked();
    a.alertaHilton = p->rgAlertaCotaHilton->marcado();
    a.hiltonEscolhido = p->rgAlertaCotaHilton->valor();
    for (const QString& t : AlertasColeta::FalarAlertas(a, b.value("MANEJO").toString(), b.value("NRO_SISBOV").toString(),
                                                        b.value("NOVENTENA").toString(), b.value("Hilton").toString()))
        Speaker::atual().falar(t);
}

void EntradaColeta::depoisDeInserir(qint64 idLinha, bool cadastrado, bool registrado)
{
    TDM_Coleta* dm = m_janela->modulo();
    // The row is refreshed first, so LocalizarLinha at the end can find it.
    dm->AposGravarLinha(idLinha);
    // When the insertion also registered the animal, the open registration datasets are refreshed
    // and estoqueMudou is emitted.
    if (cadastrado) {
        for (Dataset* d : {dm->QryCadastro, dm->QryCadastroAnimais, dm->QryCadastrosAnimaisGrid})
            if (d->active())
                d->refresh();
        Q_EMIT estoqueMudou();
    }
    // Told once the registration is written and its animal shows in the grid.
    if (registrado)
        Prompt::information(QStringLiteral("Cadastro de Animal"), QStringLiteral("Dados Salvos/Atualizados Com Sucesso!"),
                            m_janela->widget());
    // The load check runs before the boxes are cleared, so a full load is announced right after
    // the animal that filled it.
    verificarCarga();
    dm->FocarGrade();
    PaginaColeta* c = m_janela->Page0Coleta;
    c->edtNumeroSisbov->clear();
    c->edtPeso->clear();
    c->edtRFID->clear();
    c->edtNumeroSisbov->setFocus();
    // The grid menu is turned back on; GridAnimaisColetaColEnter sets it again from the current
    // row.
    c->GridAnimaisColeta->setProperty("comMenu", true);
    // ancaPedida is emitted only when the collection asks for it and the new row could be located.
    if (sim(dm->QryColeta->value("P_PEDIR_ANCA")) && dm->LocalizarLinha(idLinha))
        Q_EMIT ancaPedida();
}

void EntradaColeta::lerDeNovo()
{
    try {
        // Errors while rereading are shown and swallowed, so a failure path that calls this does
        // not throw a second time.
        m_janela->modulo()->LerDeNovo();
    } catch (const DbError& e) {
        Prompt::error(m_janela->titulo(), e, m_janela->widget());
    }
}

void EntradaColeta::verificarCarga()
{
    TDM_Coleta* dm = m_janela->modulo();
    // A size of 0 or less turns the load check off. Example: size 20 with 20 animals in the
    // current load speaks the alert and offers a new load.
    const int tamanho = dm->QryColeta->value("P_CARGAS_TAMANHO").toInt();
    if (tamanho <= 0 || dm->QryStatusColeta->value("QTD_CARGA_ATUAL").toInt() < tamanho)
        return;
    Speaker::atual().falar(QStringLiteral("CargaCompleta"));
    Prompt::Request r;
    r.kind = Prompt::Kind::Error;
    r.title = m_janela->titulo();
    r.text = QStringLiteral("Quantidade de Animais por Carga Chegou ao Limite!\r\nAbrir nova carga?");
    r.buttons = Prompt::Yes | Prompt::No;
    r.defaultButton = Prompt::Yes;
    if (Prompt::show(r, m_janela->widget()) != Prompt::Yes)
        return;
    // A null current load counts as load 1, so the new one is 2. The write carries the value read
    // as the expected old value; when another user changed it, gravado is false and no new load is
    // opened.
    const QVariant lida = dm->QryColeta->value("P_CARGA_ATUAL");
    const int atual = lida.isNull() ? 1 : lida.toInt();
    try {
        const ColetaGravacao::Gravacao g = ColetaGravacao::gravarConfiguracoes(
            *dm->Conexao, dm->idColeta(), {{"P_CARGA_ATUAL", lida}}, {{"P_CARGA_ATUAL", atual + 1}});
        if (!g.gravado)
            Prompt::error(m_janela->titulo(),
                          QStringLiteral("A carga atual foi alterada por outro usuário: a nova carga não foi aberta."),
                          m_janela->widget());
    } catch (const DbError& e) {
        Prompt::error(m_janela->titulo(), e, m_janela->widget());
    }
    // The collection and status are reloaded whether the write succeeded or failed, so the load
    // shown matches the database.
    dm->RecarregarColeta();
    dm->AtualizarStatusPelaGrade();
}

// ------------------------------------------------------------------------------------ keys

void EntradaColeta::edtNumeroSisbovEnter()
{
    PaginaColeta* c = m_janela->Page0Coleta;
    // Enter in the number box moves to the weight box when that box is enabled, so number and
    // weight then go together through edtPesoEnter.
    if (c->edtPeso->isEnabled()) {
        c->edtPeso->setFocus();
        return;
    }
    const QString numero = c->edtNumeroSisbov->text();
    // Texts of five characters or fewer are not queued.
    if (numero.size() <= 5)
        return;
    // What was typed, as it was typed: an insertion under way empties the boxes when it ends.
    FilaLeituras::Leitura l;
    l.tipo = FilaLeituras::Leitura::Tipo::Numero;
    l.texto = numero;
    // Queued rather than searched at once; tratar does the search when it handles the Numero
    // reading.
    m_fila->receber(l);
}

void EntradaColeta::edtPesoEnter()
{
    PaginaColeta* c = m_janela->Page0Coleta;
    const QString numero = c->edtNumeroSisbov->text(), peso = c->edtPeso->text();
    // PesoAtual follows the box on every Enter, and a non-numeric text gives 0.
    PesoAtual = peso.trimmed().toInt();
    // An empty box gives no weight: nothing is stored and the cursor stays on its animal.
    if (numero.isEmpty() && peso.trimmed().isEmpty())
        return;
    FilaLeituras::Leitura l;
    // A number with a weight becomes one Numero reading that carries the weight in texto2. A
    // weight alone becomes PesoDigitado for the selected row.
    if (!numero.isEmpty()) {
        if (numero.size() <= 5)
            return;
        l.tipo = FilaLeituras::Leitura::Tipo::Numero;
        l.texto = numero;
        l.texto2 = peso;
        l.comPeso = true;
    } else {
        l.tipo = FilaLeituras::Leitura::Tipo::PesoDigitado;
        l.texto = peso;
    }
    m_fila->receber(l);
}

// Same as on Enter, so the registration form gets the typed weight even when focus left the box
// without Enter.
void EntradaColeta::edtPesoExit() { PesoAtual = m_janela->Page0Coleta->edtPeso->text().trimmed().toInt(); }

void EntradaColeta::GridAnimaisColetaEnter()
{
    const Dataset& g = *m_janela->modulo()->QryAnimaisColetaGrid;
    // Entering a non-empty grid hands focus to the weight box, ready for a weight for the selected
    // row.
    if (g.active() && !g.isEmpty())
        m_janela->Page0Coleta->edtPeso->setFocus();
}

// ------------------------------------------------------------------------------------ the grid

void EntradaColeta::ligarGrade()
{
    TDM_Coleta* dm = m_janela->modulo();
    DBGrid* grade = m_janela->Page0Coleta->GridAnimaisColeta;
    // The average weight is read from the status query on every call, 0 when that query is closed
    // or empty, and CoresColeta::celula returns the value for the requested role using it.
    grade->setCellStyle([dm](int linha, const Field& f, int papel) -> QVariant {
        const Dataset& s = *dm->QryStatusColeta;
        const double media = s.active() && !s.isEmpty() ? s.value("PESOKG_MEDIA").toDouble() : 0;
        return CoresColeta::celula(*dm->QryAnimaisColetaGrid, linha, f.fieldName(), papel, media);
    });
    connect(grade, &DBGrid::columnEntered, this, &EntradaColeta::GridAnimaisColetaColEnter);
    // The changed-animals grid returns no styling while a list is processed.
    m_janela->Page4Alterados->grade->setCellStyle([dm](int linha, const Field& f, int papel) -> QVariant {
        if (dm->ProcessandoLista)
            return {};
        return CoresColeta::celulaAlterada(*dm->QryAlteracaoAnimaisGrid, linha, f.fieldName(), papel);
    });
    // A column change in the grid and a row change from the data module both refresh the context
    // menu.
    connect(dm, &TDM_Coleta::linhaDaGradeMudou, this, &EntradaColeta::GridAnimaisColetaColEnter);
}

void EntradaColeta::GridAnimaisColetaColEnter()
{
    TDM_Coleta* dm = m_janela->modulo();
    // Skipped during list processing. The map from CoresColeta::menu says which grid actions apply
    // to the current row: an empty map turns the menu off, and keys with no action are skipped.
    if (dm->ProcessandoLista)
        return;
    PaginaColeta* c = m_janela->Page0Coleta;
    const QHash<QString, bool> m = CoresColeta::menu(*dm->QryAnimaisColetaGrid);
    c->GridAnimaisColeta->setProperty("comMenu", !m.isEmpty());
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        if (QAction* a = c->acoesGrade.value(it.key()))
            a->setEnabled(it.value());
}

// ------------------------------------------------------------------------------------ the readings

using Leitura = FilaLeituras::Leitura;

void EntradaColeta::tratar(const Leitura& l)
{
    TDM_Coleta* dm = m_janela->modulo();
    // Readings that reach a closed collection, or arrive with no data module, are dropped.
    if (!dm || !dm->coletaAberta())
        return;
    PaginaColeta* c = m_janela->Page0Coleta;
    switch (l.tipo) {
    case Leitura::Tipo::Numero:
        // A number reading clears the notice, fills the boxes as if typed and runs the public
        // search, which opens a turn of its own.
        concluir();
        c->edtNumeroSisbov->setText(l.texto);
        if (l.comPeso)
            c->edtPeso->setText(l.texto2);
        ProcurarNumero();
        return;
    case Leitura::Tipo::PesoDigitado: {
        // A blank typed weight is ignored. Otherwise it is stored on l.linha, or on the selected
        // row when that is 0, and its outcome is remembered.
        if (l.texto.trimmed().isEmpty())
            return;
        concluir();
        const Insercao r = lembrar(gravarPeso(l.texto, l.linha));
        Dataset& g = *dm->QryAnimaisColetaGrid;
        c->GridAnimaisColeta->setFocus();
        // Weighing a list row by row: the next row is the next animal on the scale.
        if (r && g.active() && !g.isEmpty())
            g.next();
        return;
    }
    case Leitura::Tipo::Peso:
    // Scale frames, F8 and chips each have their own handler below.
    case Leitura::Tipo::QuadroDescartado: tratarPeso(l); return;
    case Leitura::Tipo::F8: tratarF8(l); return;
    case Leitura::Tipo::Chip:
    case Leitura::Tipo::ChipIncompleto: tratarChip(l); return;
    }
}

EntradaColeta::Destino EntradaColeta::destino(const Leitura& l) const
{
    // A reading made during an insertion goes to the row that insertion ended with, taken from the
    // queue by its turn, and 0 there means nothing was stored. Any other reading keeps the row it
    // was read with.
    if (l.vez)
        return {true, m_fila->desfecho(l.vez)};
    return {false, l.linha};
}

bool EntradaColeta::naGrade(qint64 idLinha) const
{
    const Dataset& g = *m_janela->modulo()->QryAnimaisColetaGrid;
    // Only positive ids present in the open grid count.
    return idLinha > 0 && g.active() && g.find("ID", {idLinha}) >= 0;
}

void EntradaColeta::semAnimal(const QString& o_que, const Destino& d)
{
    QString porque;
    // The reason fills the %1 left in o_que, so o_que must still hold that placeholder.
    if (d.daInsercao && d.linha == 0)
        porque = QStringLiteral("durante a leitura de um animal que não foi gravado na coleta");
    else if (d.linha == 0)
        porque = QStringLiteral("sem animal selecionado na grade");
    else
        porque = QStringLiteral("para um animal que não está mais na coleta");
    concluir(o_que.arg(porque));
}

void EntradaColeta::concluir(const QString& aviso) { m_janela->avisar(aviso); }

void EntradaColeta::falhou(const Leitura& l, const QString& motivo)
{
    // Whatever the error hook would show: at the chute the operator must know that this animal was not read.
    QString texto = QStringLiteral("Não foi possível tratar %1: %2").arg(l.descricao(), motivo.trimmed());
    // The reason gets a closing period if it lacks one, then the advice: weigh again for a scale
    // reading, read again for anything else.
    if (!texto.endsWith(QLatin1Char('.')))
        texto += QLatin1Char('.');
    concluir(texto + (l.daBalanca() ? QStringLiteral(" O peso não foi gravado; pese o animal novamente.")
                                    : QStringLiteral(" Leia o animal novamente.")));
    Speaker::atual().falar(QStringLiteral("ErroLeitura"));
    // What is shown comes from the database again when it answers; when it does not, the line above says enough.
    try {
        // Reread only with an open collection; any std::exception from it is dropped.
        if (TDM_Coleta* dm = m_janela->modulo(); dm && dm->coletaAberta())
            dm->LerDeNovo();
    } catch (const std::exception&) {
    }
}

namespace {
QString pesoSemAnimal(int peso)
{
    // The second arg puts a literal "%1" back into the text, so semAnimal can add why no animal
    // took the weight. Example: 480 gives "O peso de 480 kg foi lido %1: ...".
    return QStringLiteral("O peso de %1 kg foi lido %2: ele não foi gravado em nenhum animal. Pese o animal novamente.")
        .arg(peso)
        .arg(QStringLiteral("%1"));
}
} // namespace

void EntradaColeta::tratarPeso(const Leitura& l)
{
    using M = QuadrosBalanca::Modelo;
    PaginaColeta* p = m_janela->Page0Coleta;
    // A discarded frame drops the pending weight and its label; here l.peso is shown as the number
    // of readings discarded.
    if (l.tipo == Leitura::Tipo::QuadroDescartado) {
        // A broken frame takes the weight it may have replaced off the label: F8 stores no stale weight.
        m_pendente.reset();
        mostrarPendente();
        p->lbl_PesoLidoBalanca->setToolTip(
            QStringLiteral("Leituras da balança descartadas por chegarem incompletas: %1").arg(l.peso));
        return;
    }
    // Anything above RotinasSisbov::kPesoMaximo is refused with a spoken warning, leaving the
    // pending weight and the boxes unchanged.
    if (l.peso > RotinasSisbov::kPesoMaximo) {
        // A reading error of the line, never an animal's weight: the weight read before stays.
        concluir(QStringLiteral("A balança enviou %1 kg, um peso que nenhum animal tem: a leitura foi recusada "
                                        "e o peso anterior foi mantido. Pese o animal novamente.")
                             .arg(l.peso));
        Speaker::atual().falar(QStringLiteral("PesoInvalido"));
        return;
    }
    const Destino d = destino(l);
    const QString peso = QString::number(l.peso);
    // The scale model decides what happens to a weight: stored at once, followed in the box, or
    // kept for F8.
    switch (l.modelo) {
    // For the first two models an unsettled reading only clears the label. A settled one is stored
    // on its row, or reported when that row is not in the grid.
    case M::TruTest:
    case M::Acr1500:
        // Stored at once on the animal it was read with; an unsettled ACR reading only clears the label.
        p->lbl_PesoLidoBalanca->clear();
        if (!l.estavel)
            return;
        if (l.modelo == M::Acr1500)
            p->lbl_PesoLidoBalanca->setText(peso);
        if (!naGrade(d.linha)) {
            semAnimal(pesoSemAnimal(l.peso), d);
            return;
        }
        concluir();
        lembrar(gravarPeso(peso, d.linha));
        return;
    case M::Beckhauser:
        // For this model a reading outside an insertion only shows in the box. When settled it
        // becomes the pending weight with no row, so F8 stores it on the row the F8 reading
        // carries.
        if (d.daInsercao) {
            // Read while its animal was being inserted: it is that animal's, never the next one's. A settled
            // weight goes to its row; a moving one is of no use any more.
            if (!l.estavel)
                return;
            if (!naGrade(d.linha)) {
                semAnimal(pesoSemAnimal(l.peso), d);
            } else {
                concluir();
                lembrar(gravarPeso(peso, d.linha));
            }
            return;
        }
        // The box follows the scale, green when settled, red while it moves; only a settled weight waits for F8.
        p->edtPeso->setText(peso);
        corDoPeso(l.estavel ? ComponentesColeta::verde() : QColor(255, 0, 0));
        if (l.estavel) {
            m_pendente = PesoPendente{l.peso, 0};
            mostrarPendente();
        }
        return;
    case M::Rud500:
    case M::Km3:
    case M::Mgr4000:
        // The last three models always wait for F8. A reading made during an insertion whose row
        // is not in the grid is reported at once, and the pending weight is dropped with it.
        if (d.daInsercao && !naGrade(d.linha)) {
            m_pendente.reset();
            mostrarPendente();
            semAnimal(pesoSemAnimal(l.peso), d);
            return;
        }
        // Waits for F8, for the animal it was read with when one was being inserted.
        m_pendente = PesoPendente{l.peso, d.daInsercao ? d.linha : 0};
        mostrarPendente();
        return;
    // With no scale model, weights are ignored.
    case M::Nenhum: return;
    }
}

void EntradaColeta::tratarF8(const Leitura& l)
{
    // F8 with no pending weight does nothing. The weight is taken and cleared before anything
    // else, so a second F8 cannot store it twice.
    if (!m_pendente)
        return;
    const PesoPendente pendente = *m_pendente;
    m_pendente.reset();
    mostrarPendente();
    // A pending weight tied to a row goes to that row as an insertion's weight; otherwise the F8
    // reading's own row is used.
    const Destino d = pendente.linha ? Destino{true, pendente.linha} : Destino{false, l.linha};
    if (!naGrade(d.linha)) {
        semAnimal(pesoSemAnimal(pendente.peso), d);
        return;
    }
    concluir();
    lembrar(gravarPeso(QString::number(pendente.peso), d.linha));
}

void EntradaColeta::tratarChip(const Leitura& l)
{
    TDM_Coleta* dm = m_janela->modulo();
    PaginaColeta* p = m_janela->Page0Coleta;
    concluir();
    // An incomplete chip only warns, telling apart too few digits from several chips run together.
    if (l.tipo == Leitura::Tipo::ChipIncompleto) {
        Prompt::warning(m_janela->titulo(),
                        !l.juntos ? QStringLiteral("O chip lido (%1) não tem %2 dígitos: leia o chip novamente.")
                                        .arg(l.texto)
                                        .arg(LeiturasRFID::kDigitos)
                                  : QStringLiteral("A leitura (%1) junta mais de um chip sem separação: leia os chips "
                                                   "novamente, um de cada vez.")
                                        .arg(l.texto),
                        m_janela->widget());
        return;
    }
    const QString chip = l.texto;
    // A chip of the wrong length is dropped silently.
    if (chip.size() != LeiturasRFID::kDigitos)
        return;
    // The chip stays in the RFID box while it is handled and is cleared at the end, also after a
    // database error.
    p->edtRFID->setText(chip);
    try {
        // In link mode the chip is attached to a row. Otherwise its animal is looked up and
        // inserted with the weight in the box.
        if (l.vinculo) {
            vincularChip(chip, destino(l));
        } else {
            Dataset* busca = dm->QryBuscaPorRFID;
            busca->close();
            busca->setParam("RFID", chip);
            busca->open();
            if (busca->isEmpty()) {
                Prompt::error(QStringLiteral("Telva Informa:"),
                              QStringLiteral("Não foi possível Localizar um Número Sisbov com o RFID lido."),
                              m_janela->widget());
            } else {
                const QString numero = busca->value("NRO_SISBOV").toString();
                p->edtNumeroSisbov->setText(numero);
                // The number lookup is opened directly on the number found, without the farm
                // filter or the format checks of procurarNumero, before the public InserirAnimal
                // runs with its own turn.
                dm->AbrirBusca("and a.NRO_SISBOV = :N", {{"N", busca->value("NRO_SISBOV")}});
                InserirAnimal(numero, p->edtPeso->text(), QString());
            }
        }
    } catch (const DbError& e) {
        Prompt::error(m_janela->titulo(), e, m_janela->widget());
        // Refused, perhaps because another station changed the collection: what is shown is read again.
        lerDeNovo();
    }
    p->edtRFID->clear();
}

void EntradaColeta::vincularChip(const QString& chip, const Destino& d)
{
    TDM_Coleta* dm = m_janela->modulo();
    // Outside an insertion a chip needs a selected row; this case gives a warning and is not
    // reported as a lost reading.
    if (!d.daInsercao && d.linha == 0) {
        Prompt::warning(m_janela->titulo(),
                        QStringLiteral("Selecione na grade o animal a que o chip %1 será vinculado.").arg(chip),
                        m_janela->widget());
        return;
    }
    // An insertion that stored nothing, or a row no longer in the grid, reports the chip as not
    // linked, with a literal "%1" left for semAnimal.
    if (!naGrade(d.linha)) {
        semAnimal(QStringLiteral("O chip %1 foi lido %2: ele não foi vinculado a nenhum animal. Leia o chip novamente.")
                      .arg(chip, QStringLiteral("%1")),
                  d);
        return;
    }
    const VinculoChip::Resultado r =
        ChipColeta::vincularNaLinha(*dm->Conexao, d.linha, chip, dm->coleta().abertaCancelada);
    // The row is noted in the queue. Then the grid refreshes it and the row given back in
    // r.tiradoDe, and focus returns to the grid.
    m_fila->anotar(d.linha);
    dm->AposGravarLinha(d.linha);
    dm->AposMudarChips(r.tiradoDe);
    dm->FocarGrade();
}

void EntradaColeta::mostrarPendente()
{
    // The label shows only the pending weight, and is empty when there is none.
    m_janela->Page0Coleta->lbl_PesoLidoBalanca->setText(m_pendente ? QString::number(m_pendente->peso) : QString());
}

void EntradaColeta::corDoPeso(const QColor& cor)
{
    QLineEdit* e = m_janela->Page0Coleta->edtPeso;
    e->setProperty("cor", cor);
    // The colour is also kept in the "cor" property. An invalid QColor removes the style sheet and
    // restores the box's default look.
    e->setStyleSheet(cor.isValid() ? QStringLiteral("QLineEdit { background-color: %1; color: white; }").arg(cor.name())
                                   : QString());
}

void EntradaColeta::esquecida(FilaLeituras::Origem origem, const QList<FilaLeituras::Leitura>& perdidas)
{
    // What the device read and was still waiting is not taken any more: the operator reads it again.
    QStringList lidas;
    // Only chips, numbers and settled weights are listed; any other lost reading passes without a
    // notice.
    for (const Leitura& l : perdidas)
        if (l.tipo == Leitura::Tipo::Chip || l.tipo == Leitura::Tipo::Numero || (l.tipo == Leitura::Tipo::Peso && l.estavel))
            lidas << l.descricao();
    if (!lidas.isEmpty()) {
        // Verb forms follow the count: one reading takes the singular, two or more the plural.
        const bool varias = lidas.size() > 1;
        const QString quais = lidas.join(QStringLiteral(", "));
        if (origem == FilaLeituras::Origem::Balanca)
            concluir(QStringLiteral("A balança foi desconectada ou ajustada de novo: %1, que %2, %3 em nenhum animal. "
                                    "Pese o animal novamente.")
                         .arg(quais, varias ? QStringLiteral("esperavam") : QStringLiteral("esperava"),
                              varias ? QStringLiteral("não foram gravados") : QStringLiteral("não foi gravado")));
        else
            concluir(QStringLiteral("O bastão RFID foi desconectado ou ajustado de novo: %1, que %2, %3. Leia o chip "
                                    "novamente.")
                         .arg(quais, varias ? QStringLiteral("esperavam") : QStringLiteral("esperava"),
                              varias ? QStringLiteral("não foram lidos") : QStringLiteral("não foi lido")));
    }
    // Only a lost scale drops the pending weight and resets the weight box colour, and the box is
    // emptied only when it is disabled.
    if (origem != FilaLeituras::Origem::Balanca)
        return;
    // The scale went away or was set up again: nothing it read before is stored after, by F8 or otherwise.
    m_pendente.reset();
    mostrarPendente();
    corDoPeso(QColor());
    QLineEdit* e = m_janela->Page0Coleta->edtPeso;
    if (!e->isEnabled())
        e->clear();
}

void EntradaColeta::limpar()
{
    // Clears the pending weight, its label and the weight-box colour.
    m_pendente.reset();
    mostrarPendente();
    corDoPeso(QColor());
}
