// TDM's small shared services: breeds, progress, programs and files, folders, lookup boxes, pictures,
// municipalities.
#include "RotinasCompartilhadas.h"
#include "TDM.h"
#include "platform/Shell.h"
#include "platform/SystemInfo.h"
#include "widgets/Prompt.h"
#include "widgets/TwoColumnComboBox.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QProcess>
#include <QApplication>
#include <QUrl>
#include <stdexcept>

// Title of the message boxes that ExecFile and CopiarDir show.
static const QString kTelvaInforma = QStringLiteral("Telva Informa:");

// ------------------------------------------------------------------------------------------------ breeds

const QList<RotinasSisbov::Raca>& TDM::Racas()
{
    // The list is read once, with trimmed codes and descriptions, and served from m_racas until
    // RecarregarRacas resets the flag.
    if (!m_racasLidas) {
        if (!QryRacas->active())
            QryRacas->open();
        QList<RotinasSisbov::Raca> lista;
        const Field& codigo = QryRacas->fieldByName(QStringLiteral("CODIGO"));
        const Field& descricao = QryRacas->fieldByName(QStringLiteral("DESCRICAO"));
        // Rows are read by index through valueAt, using field indexes looked up once.
        for (int r = 0; r < QryRacas->recordCount(); ++r)
            lista.append({QryRacas->valueAt(r, codigo.index()).toString().trimmed(),
                          QryRacas->valueAt(r, descricao.index()).toString().trimmed()});
        m_racas = lista;
        m_racasLidas = true;
    }
    return m_racas;
}

// Closes the query so that Racas reopens it and rebuilds the list from the current rows right
// away.
void TDM::RecarregarRacas()
{
    m_racasLidas = false;
    QryRacas->close();
    Racas();
}

// Both look-ups use the cached list, loading it on first use.
QString TDM::RetornaRacaDescricao(const QString& raca) { return RotinasSisbov::RetornaRacaDescricao(raca, Racas()); }

QString TDM::RetornaRacaCodigo(const QString& raca) { return RotinasSisbov::RetornaRacaCodigo(raca, Racas()); }

// ---------------------------------------------------------------------------------------------- progress

void TDM::ProgressoMaximo(int Maximo)
{
    // A new maximum below the position keeps the bar full instead of emptying it.
    m_progressoMaximo = std::max(0, Maximo);
    // For example, a maximum of 50 with the position at 80 gives a position of 50.
    m_progressoPosicao = std::clamp(m_progressoPosicao, 0, m_progressoMaximo);
    Q_EMIT progresso(m_progressoMaximo, m_progressoPosicao);
    // processEvents lets the bar repaint and lets a cancel button's handler run; that handler may
    // run inside this call.
    QCoreApplication::processEvents();
}

void TDM::ProgressoPosicao(int Posicao)
{
    // Outside the range the bar shows the nearest end.
    m_progressoPosicao = std::clamp(Posicao, 0, m_progressoMaximo);
    Q_EMIT progresso(m_progressoMaximo, m_progressoPosicao);
    QCoreApplication::processEvents();
}

void TDM::ProgressoMaximoPosicao(int Maximo, int Posicao)
{
    // Setting both together clamps the position against the new maximum, not the old one. For
    // example, (100, 60) after a maximum of 10 keeps 60.
    m_progressoMaximo = std::max(0, Maximo);
    m_progressoPosicao = std::clamp(Posicao, 0, m_progressoMaximo);
    Q_EMIT progresso(m_progressoMaximo, m_progressoPosicao);
    QCoreApplication::processEvents();
}

void TDM::TextoStatus(const QString& Texto)
{
    // Stored so ExportarPlanilha can restore it.
    m_textoStatus = Texto;
    Q_EMIT textoStatusAlterado(Texto);
    QCoreApplication::processEvents();
}

// ------------------------------------------------------------------------------- programs, files, pages

QString TDM::UsuarioPC()
{
    const QString nome = SystemInfo::userName();
    if (nome.isEmpty())
        return {};
    // Capitalises the user name: "aDMIN" becomes "Admin".
    return nome.left(1).toUpper() + nome.mid(1).toLower();
}

// Any result except -1 counts as success.
bool TDM::Executar(const QString& Comando) { return ExecutarPrograma(Comando, JanelaPrograma::Normal) != -1; }

bool TDM::ExecutarEsperar(const QString& Comando, int LimiteMs)
{
    // splitCommand honours quotes: "\"C:/a b/x.exe\" -p" gives the program "C:/a b/x.exe" and one
    // argument.
    QStringList partes = QProcess::splitCommand(Comando);
    if (partes.isEmpty())
        return false;
    const QString programa = partes.takeFirst();
    const Shell::RunResult r = Shell::runAndWait(programa, partes, LimiteMs);
    // True only if the program started and finished within LimiteMs; the exit code is not checked.
    return r.started && r.finished;
}

void TDM::Sleep(int Tempo) { Aguardar(Tempo); }

// Maps codes to messages. ExecFile sets 2, 3, 5 or 31, and any code not listed gives an empty
// text.
QString TDM::MensagemExecFile(int Codigo)
{
    switch (Codigo) {
    case 2: return QStringLiteral("O arquivo especificado não foi encontrado ou não existe. (CD-ROM ERROR)");
    case 3: return QStringLiteral("O Caminho é inválido ou não existe. (CD-ROM ERROR)");
    case 5:
        return QStringLiteral("O sistema negou acesso a este arquivo por algum motivo desconhecido. (Bloqueio de "
                              "Compartilhamento do sistema NTFS do WinNT)");
    case 8:
        return QStringLiteral("memória insuficiente para prosseguir com esta operação. (Feche um ou mais aplicativos "
                              "e tente novamente)");
    case 11:
        return QStringLiteral("O Aplicativo está corrompido ou não é um Aplicativo Win32 válido. (POWERPNT.EXE ERROR)");
    case 26: return QStringLiteral("Ocorreu uma violação de compartilhamento ao efetuar esta operação.");
    case 27:
        return QStringLiteral("Este arquivo tem uma associação inválida ou incompleta a ele. (Erro de Registro do "
                              "Windows)");
    case 28:
        return QStringLiteral("A transação DDE não pode ser efetuada porque o tempo requerido expirou. (Reinicie o "
                              "Computador)");
    case 29: return QStringLiteral("Não foi possível efetuar a transação DDE. (Reinstale o PowerPoint)");
    case 30:
        return QStringLiteral("A transação DDE não pode ser efetuada por já haver outra Transação DDE em andamento. "
                              "(Feche todos os arquivos PowerPoint, e execute novamente)");
    case 31:
        return QStringLiteral("Este arquivo não tem nenhum aplicativo associado à ele. (Reinstale o PowerPoint)");
    case 32:
        return QStringLiteral("Uma Biblioteca DLL necessária ào aplicativo associado não foi encontrada. (Reinstale o "
                              "PowerPoint)");
    default: return {};
    }
}

// An address with a scheme of more than one letter (a drive letter is not a scheme).
static bool ehEndereco(const QString& f)
{
    const QUrl url(f);
    // "C:/dados/a.pdf" has the one-letter scheme "c" and is treated as a path. A string naming an
    // existing file is also treated as a path.
    return url.isValid() && url.scheme().size() > 1 && !QFileInfo::exists(f);
}

bool TDM::ExecFile(const QString& F)
{
    int codigo = 0;
    // When an address cannot be opened, code 31 is reported.
    if (ehEndereco(F)) {
        if (!Shell::openUrl(F))
            codigo = 31;
    } else {
        const QFileInfo info(F);
        // An empty name gives 2, a missing folder 3, a missing file 2, an unreadable file 5, and a
        // file that cannot be opened 31.
        if (F.trimmed().isEmpty() || !info.absoluteDir().exists())
            codigo = F.trimmed().isEmpty() ? 2 : 3;
        else if (!info.exists())
            codigo = 2;
        else if (!info.isReadable())
            codigo = 5;
        else if (!Shell::openFile(info.absoluteFilePath()))
            codigo = 31;
    }
    if (codigo == 0)
        return true;
    Prompt::information(kTelvaInforma, MensagemExecFile(codigo));
    return false;
}

bool TDM::Help(const QString& URL)
{
    // A blank URL returns false without opening anything.
    if (URL.trimmed().isEmpty())
        return false;
    return Shell::openUrl(URL);
}

// ------------------------------------------------------------------------------------------------ folders

// Copies the folder's content into an existing folder; the first failure is returned ("" when none).
static QString copiarConteudo(const QString& origem, const QString& destino)
{
    // Hidden and system entries are included and subfolders are walked, so the whole tree is
    // copied.
    QDirIterator it(origem, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(origem);
    while (it.hasNext()) {
        const QString caminho = it.next();
        const QFileInfo info = it.fileInfo();
        const QString alvo = destino + QLatin1Char('/') + base.relativeFilePath(caminho);
        // A link to a folder is not created as a folder; it goes through the file branch below.
        if (info.isDir() && !info.isSymLink()) {
            if (!QDir().mkpath(alvo))
                return QStringLiteral("não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(alvo));
            continue;
        }
        // An existing target is removed first because QFile::copy does not overwrite.
        if (QFileInfo::exists(alvo) && !QFile::remove(alvo))
            return QStringLiteral("não foi possível substituir o arquivo %1").arg(QDir::toNativeSeparators(alvo));
        QFile arquivo(caminho);
        // The walk stops at the first failure; files already copied stay.
        if (!arquivo.copy(alvo))
            return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(caminho), arquivo.errorString());
    }
    return {};
}

// If DirDest is an existing folder, the source goes inside it: copying C:/a into an existing C:/b
// makes C:/b/a. Otherwise DirDest itself becomes the copy.
bool TDM::CopiarDir(const QString& DirOrigem, const QString& DirDest)
{
    QString erro;
    const QFileInfo origem(DirOrigem);
    if (!origem.isDir()) {
        erro = QStringLiteral("a pasta %1 não existe").arg(QDir::toNativeSeparators(DirOrigem));
    } else {
        QString destino = QDir::cleanPath(QFileInfo(DirDest).absoluteFilePath());
        if (QFileInfo(destino).isDir())
            destino += QLatin1Char('/') + origem.fileName();
        const QString origemAbs = QDir::cleanPath(origem.absoluteFilePath());
        // A target inside the source is refused, because the walk would find its own copies. For
        // example, C:/a into an existing C:/a/b gives C:/a/b/a. The trailing slash keeps C:/ab
        // from counting as inside C:/a.
        if (destino == origemAbs || destino.startsWith(origemAbs + QLatin1Char('/')))
            erro = QStringLiteral("a pasta de destino fica dentro da pasta copiada");
        else if (!QDir().mkpath(destino))
            erro = QStringLiteral("não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(destino));
        else
            erro = copiarConteudo(origemAbs, destino);
    }
    if (erro.isEmpty())
        return true;
    Prompt::error(kTelvaInforma, QStringLiteral("Houve um erro na cópia: ") + erro);
    return false;
}

void TDM::LimpaPasta(const QString& Pasta)
{
    // Deletes only the files directly in the folder, hidden ones included. Subfolders and their
    // content remain, and removals that fail are ignored.
    const QDir dir(Pasta);
    if (Pasta.isEmpty() || !dir.exists())
        return;
    const QFileInfoList arquivos = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& f : arquivos)
        if (!f.isDir())
            QFile::remove(f.absoluteFilePath());
}

// ------------------------------------------------------------------------------------------- lookup boxes

void TDM::Box2ColunasIndex0(QComboBox* Box) { TwoColumnComboBox::clearHeadingChoice(Box); }

void TDM::Box2Colunas(QComboBox* Box, int Index, QPainter* Canvas, const QRect& Rect, bool Selecionado)
{
    // Nothing is drawn for a null box or painter, or for an index outside the items.
    if (!Box || !Canvas || Index < 0 || Index >= Box->count())
        return;
    TwoColumnComboBox::drawItem(Canvas, Rect, Box->itemText(Index), Box->palette(), Selecionado);
}

// ------------------------------------------------------------------------- datasets, pictures, places

Field* TDM::CriarFieldCalculada(Dataset* Qry, const QString& Tipo, const QString& Nome)
{
    // A null dataset gives nullptr.
    if (!Qry)
        return nullptr;
    // An existing field, found by the upper-case name, is returned as is, so repeated calls add
    // nothing; its type is not checked against Tipo.
    if (Field* f = Qry->findField(Nome.toUpper()))
        return f;
    FieldType tipo;
    // Only "Integer", "String", "Date" and "Float" are accepted, matched exactly, with "Float"
    // mapped to Double; anything else throws invalid_argument.
    if (Tipo == QLatin1String("Integer"))
        tipo = FieldType::Integer;
    else if (Tipo == QLatin1String("String"))
        tipo = FieldType::String;
    else if (Tipo == QLatin1String("Date"))
        tipo = FieldType::Date;
    else if (Tipo == QLatin1String("Float"))
        tipo = FieldType::Double;
    else
        throw std::invalid_argument("CriarFieldCalculada: tipo de campo desconhecido: " + Tipo.toStdString());
    Field* f = Qry->addCalculatedField(Nome, tipo);
    f->setDisplayLabel(Nome);
    f->readOnly = true;
    return f;
}

QStringList TDM::PreencheMunicipios(const QString& UF)
{
    QStringList lista;
    // The query is closed before the parameter changes, so the open runs for the new UF. It is
    // closed again after reading, leaving only the returned copy.
    QryMunicipios->close();
    QryMunicipios->setParam(QStringLiteral("uf"), UF);
    QryMunicipios->open();
    const Field& municipio = QryMunicipios->fieldByName(QStringLiteral("MUNICIPIO"));
    lista.reserve(QryMunicipios->recordCount());
    for (int r = 0; r < QryMunicipios->recordCount(); ++r)
        lista << QryMunicipios->valueAt(r, municipio.index()).toString();
    QryMunicipios->close();
    return lista;
}

bool TDM::ImagemDoBlob(QPixmap& Bitmap, const Field& Blob)
{
    // The pixmap is reset first, so a null or unreadable blob leaves it empty and returns false.
    Bitmap = QPixmap();
    if (Blob.isNull())
        return false;
    return Bitmap.loadFromData(Blob.asBytes());
}

void TDM::Foco(bool Ativado)
{
    static const char* const kFoco =
        "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QListView:focus, QComboBox:focus, "
        "QDateEdit:focus, QSpinBox:focus { border: 2px solid #FF8C00; }";
    // Replaces the whole application style sheet, so turning the focus off also removes any other
    // rules set on qApp.
    if (qApp)
        qApp->setStyleSheet(Ativado ? QString::fromLatin1(kFoco) : QString());
}
