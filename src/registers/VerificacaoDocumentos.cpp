#include "VerificacaoDocumentos.h"
#include "core/Documentos.h"
#include "widgets/Caixas.h"
#include "widgets/Prompt.h"
#include <QLineEdit>

namespace VerificacaoDocumentos {

bool cpfCnpj(QLineEdit* box)
{
    const QString text = Caixas::texto(box);
    if (Documentos::Digitos(text).isEmpty())
        return true;
    const QString msg = Documentos::ValidarCpfCnpj(text);
    if (msg.isEmpty())
        return true;
    Prompt::error(box->window()->windowTitle(), QStringLiteral("CPF/CNPJ está incorreto: ") + msg, box->window());
    box->setFocus();
    return false;
}

void verificarAoSair(QLineEdit* box)
{
    QObject::connect(box, &QLineEdit::editingFinished, box, [box] {
        if (!box->isReadOnly() && box->isEnabled() && box->window()->isVisible())
            cpfCnpj(box);
    });
}

} // namespace VerificacaoDocumentos
