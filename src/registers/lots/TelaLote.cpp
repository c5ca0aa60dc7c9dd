/*
 * Builds the header and the bottom buttons shared by the lot screens, and wraps the lot chooser
 * and the message for animals that changed. Both choosers hand their choice back through
 * DM->QryConsulta, which is read and then closed here. escolherLote passes its filters to the
 * chooser through DM->Repasse and clears them once the chooser has closed.
 */
#include "TelaLote.h"
#include "Tfrm_LoteConsulta.h"
#include "core/RotinasSisbov.h"
#include "core/TDM.h"
#include "widgets/Caixas.h"
#include "widgets/EditButton.h"
#include "widgets/ModalForms.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace TelaLote {

QGroupBox* Cabecalho::criar(QWidget* pai)
{
    grpCabecalho = criarCaixasCabecalho(pai);
    edtProprietario->setButtonHint("Escolher produtor e propriedade");
    // Two boxes share the caption "#": each is read by what it holds.
    edtNProprietario->setAccessibleName("Código do proprietário");
    edtNPropriedade->setAccessibleName("Código da propriedade");
    return grpCabecalho;
}

bool Cabecalho::escolher()
{
    // Lots hold animals of certified farms only.
    if (!escolherProdutor(QStringLiteral("S"), Consultas::Fechar))
        return false;
    // The chosen row has filled the boxes by now, so the shared query is closed and free for the
    // next chooser.
    DM->QryConsulta->close();
    return true;
}

QWidget* Botoes::criar(QWidget* pai)
{
    grpDB = new QWidget(pai);
    grpDB->setObjectName("grpDB");
    auto* b = new QHBoxLayout(grpDB);
    b->setContentsMargins(0, 0, 0, 0);
    b->addStretch(1);
    const std::pair<QPushButton**, const char*> botoes[] = {
        {&btnSalvar, "Salvar"}, {&btnNovo, "Novo!"}, {&btnCancelar, "Cancelar"}, {&btnFechar, "Fechar"}};
    for (const auto& [botao, texto] : botoes) {
        *botao = Caixas::novoBotao(grpDB, QStringLiteral("btn") + QString::fromLatin1(texto).remove('!'),
                                   QString::fromLatin1(texto));
        b->addWidget(*botao);
    }
    return grpDB;
}

std::optional<LoteEscolhido> escolherLote(qint64 codProprietario, qint64 codPropriedade, qint64 excluir)
{
    DM->Repasse.FiltroProprietario = QString::number(codProprietario);
    DM->Repasse.FiltroPropriedade = QString::number(codPropriedade);
    // A lot to exclude of 0 sends an empty filter, so no lot is left out.
    DM->Repasse.FiltroLoteExcluir = excluir ? QString::number(excluir) : QString();
    {
        // The chooser is destroyed at the end of this block, before the filters are cleared.
        Tfrm_LoteConsulta consulta;
        ModalForms::exec(&consulta);
    }
    DM->Repasse.FiltroProprietario.clear();
    DM->Repasse.FiltroPropriedade.clear();
    DM->Repasse.FiltroLoteExcluir.clear();
    Dataset* q = DM->QryConsulta;
    // A closed or empty query, or one without ID_LOTE, means no lot was chosen; the query is then
    // left as it is.
    if (!q->active() || q->isEmpty() || !q->findField("ID_LOTE"))
        return std::nullopt;
    LoteEscolhido l{q->fieldByName("ID_LOTE").asLargeInt(), q->fieldByName("NUMERO_LOTE").asString(),
                    q->fieldByName("OBS").asString()};
    q->close();
    return l;
}

QString textoAlterados(const QList<qint64>& numeros, const QString& motivo)
{
    // Example: 25 changed animals give 20 formatted numbers, then "... e mais 5", under a header
    // that counts 25.
    constexpr int kMostrados = 20;
    QStringList linhas;
    for (int i = 0; i < numeros.size() && i < kMostrados; ++i)
        linhas << RotinasSisbov::FormatarSisbovGrade(numeros[i]);
    if (numeros.size() > kMostrados)
        linhas << QStringLiteral("... e mais %1").arg(numeros.size() - kMostrados);
    return QStringLiteral("Nada foi gravado: %1 animal(is) mudou(aram) desde que foi(ram) listado(s) (%2).\r\n\r\n%3")
        .arg(numeros.size())
        .arg(motivo, linhas.join("\r\n"));
}

} // namespace TelaLote
