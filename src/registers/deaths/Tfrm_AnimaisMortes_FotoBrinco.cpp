/*
 * Lists the animal rows of the notice current in DM->QryPesquisa and stores or clears each row's
 * ear-tag photo in MORTES_ANIMAIS.FOTO_BRINCO. FormShow runs once, on the first show, and opens
 * QryMortes_. From then on, every change of the current row and every reload calls mostrarFoto,
 * which reads that row's photo from the database. A photo comes from a JPEG file, from a camera
 * frame kept with F9 and stored as BMP, or is removed from the context menu. All three go through
 * gravar, which writes, refreshes the list and shows the stored image again.
 */
#include "Tfrm_AnimaisMortes_FotoBrinco.h"
#include "CameraBrinco.h"
#include "ComponentesMortes.h"
#include "Mortes.h"
#include "core/TDM.h"
#include "platform/SpecialFolders.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/FileDialogs.h"
#include "widgets/ModalForms.h"
#include "widgets/Prompt.h"
#include "widgets/StretchedPicture.h"
#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// "Selecionar WebCam": the video inputs in a drop-down list.
class EscolhaWebCam : public QDialog {
public:
    // The combo's index is the position in entradas, and btn_WebCamClick passes that index to
    // ligar.
    EscolhaWebCam(const QStringList& entradas, QWidget* parent) : QDialog(parent)
    {
        setObjectName("input_Cameras");
        setWindowTitle("Selecionar WebCam");
        auto* l = new QVBoxLayout(this);
        lista = Caixas::novaLista(this, "BoxCameras", entradas);
        l->addWidget(Caixas::novoRotulo("WebCam", lista, this));
        l->addWidget(lista);
        auto* botoes = new QDialogButtonBox(this);
        auto* ok = botoes->addButton("OK", QDialogButtonBox::AcceptRole);
        ok->setObjectName("btnOK");
        auto* cancelar = botoes->addButton("Cancelar", QDialogButtonBox::RejectRole);
        cancelar->setObjectName("btnCancelar");
        connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
        l->addWidget(botoes);
    }
    QComboBox* lista;
};

} // namespace

VisaoCamera::VisaoCamera(QWidget* parent) : QWidget(parent) { setMinimumSize(320, 240); }

void VisaoCamera::mostrar(const QImage& quadro)
{
    m_quadro = quadro;
    update();
}

// The green crosshatch shows when there is no frame. The frame is fitted inside the widget keeping
// its aspect ratio, scaled by the zoom and centred. A 640x480 frame in a 400x300 view at zoom 1
// fills 400x300 at (0,0). At zoom 2 it is 800x600 at (-200,-150), so its edges are cut off.
void VisaoCamera::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 64, 0));
    p.fillRect(rect(), QBrush(QColor(0, 100, 0), Qt::CrossPattern));
    if (m_quadro.isNull())
        return;
    QSize tamanho = m_quadro.size().scaled(size(), Qt::KeepAspectRatio) * m_zoom;
    const QRect alvo(QPoint((width() - tamanho.width()) / 2, (height() - tamanho.height()) / 2), tamanho);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(alvo, m_quadro);
}

void VisaoCamera::wheelEvent(QWheelEvent* e)
{
    // Only the sign of the wheel step counts: up multiplies by 1.1 and anything else divides by
    // 1.1, kept between 0.25 and 8. For example, 1.0 becomes 1.1 after one step up.
    m_zoom = std::clamp(m_zoom * (e->angleDelta().y() > 0 ? 1.1 : 1 / 1.1), 0.25, 8.0);
    update();
    e->accept();
}

Tfrm_AnimaisMortes_FotoBrinco::Tfrm_AnimaisMortes_FotoBrinco(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_AnimaisMortes_FotoBrinco");
    setWindowTitle("Foto de Brinco");
    auto* lay = new QHBoxLayout(this);

    auto* esquerda = new QVBoxLayout;
    painelAnimais = new GridPanel(this);
    GridAnimais = painelAnimais->grid();
    GridAnimais->setObjectName("GridAnimais");
    GridAnimais->setAccessibleName("Animais da morte");
    GridAnimais->setSortOnTitleClick(true);
    esquerda->addWidget(painelAnimais, 1);
    auto* botoes = new QHBoxLayout;
    btn_Fotos = ComponentesMortes::botaoIcone(this, "btn_Fotos", QStyle::SP_DirOpenIcon,
                                              QString("Foto do brinco a partir de um arquivo de imagem"));
    btn_WebCam = ComponentesMortes::botaoIcone(this, "btn_WebCam", QStyle::SP_ComputerIcon, "Ligar a WebCam");
    botoes->addWidget(btn_Fotos);
    botoes->addWidget(btn_WebCam);
    lblWebCam = new QLabel(QString("Pressione a Tecla F9 no Teclado para Salvar a\nimagem da WebCam no Brinco "
                                             "Selecionado"),
                           this);
    lblWebCam->setObjectName("lblWebCam");
    botoes->addWidget(lblWebCam, 1);
    esquerda->addLayout(botoes);
    lay->addLayout(esquerda, 3);

    auto* direita = new QVBoxLayout;
    img_Brinco = new StretchedPicture(this);
    img_Brinco->setObjectName("img_Brinco");
    img_Brinco->setMinimumSize(320, 240);
    img_Brinco->setAccessibleName("Foto do brinco");
    direita->addWidget(img_Brinco, 1);
    ImageEnView1 = new VisaoCamera(this);
    ImageEnView1->setObjectName("ImageEnView1");
    ImageEnView1->setAccessibleName("Imagem da WebCam");
    ImageEnView1->setVisible(false);
    direita->addWidget(ImageEnView1, 1);
    lay->addLayout(direita, 2);

    // QryMortes_ belongs to the dialog and runs on the data module's connection.
    QryMortes_ = new Dataset(DM->Conexao, this);
    QryMortes_->name = "QryMortes_";
    GridAnimais->setDataset(QryMortes_);
    GridAnimais->setColumns({{"NRO_SISBOV", QString("Nº Sisbov"), 130},
                             {"MANEJO", "Manejo", 60},
                             {"TIPO", "Tipo", 90},
                             {"CAUSA", "Causa", 180},
                             {"DATA_MORTE", "Data", 80},
                             {"FOTO", "Foto", 40}});
    // The action is the grid's whole right-click menu.
    mni_Excluir = new QAction("Excluir", GridAnimais);
    mni_Excluir->setObjectName("mni_Excluir");
    GridAnimais->setContextMenuPolicy(Qt::ActionsContextMenu);
    GridAnimais->addAction(mni_Excluir);

    connect(btn_Fotos, &QToolButton::clicked, this, &Tfrm_AnimaisMortes_FotoBrinco::btn_FotosClick);
    connect(btn_WebCam, &QToolButton::clicked, this, &Tfrm_AnimaisMortes_FotoBrinco::btn_WebCamClick);
    connect(mni_Excluir, &QAction::triggered, this, &Tfrm_AnimaisMortes_FotoBrinco::mni_ExcluirClick);
    // Both a change of the current row and a reload redisplay the photo; a reload also updates the
    // row count.
    connect(QryMortes_, &Dataset::currentChanged, this, &Tfrm_AnimaisMortes_FotoBrinco::mostrarFoto);
    connect(QryMortes_, &Dataset::rowsReset, this, &Tfrm_AnimaisMortes_FotoBrinco::mostrarFoto);
    connect(QryMortes_, &Dataset::rowsReset, painelAnimais, &GridPanel::updateCount);

    // The camera object lives as long as the dialog. Its frames go to ImageEnView1 even while the
    // view is hidden, and failures are shown as errors.
    m_camera = CameraBrinco::criar();
    connect(m_camera.get(), &CameraBrinco::quadroNovo, ImageEnView1, &VisaoCamera::mostrar);
    connect(m_camera.get(), &CameraBrinco::falhou, this,
            [this](const QString& texto) { Prompt::error(windowTitle(), "Falha na WebCam: " + texto, this); });
    dizerCameras();
    resize(1000, 560);
}

Tfrm_AnimaisMortes_FotoBrinco::~Tfrm_AnimaisMortes_FotoBrinco()
{
    if (m_camera)
        m_camera->desligar();
}

// Sets both the tool tip and the accessible name. It is called again on each camera click because
// the input list is read anew each time.
void Tfrm_AnimaisMortes_FotoBrinco::dizerCameras()
{
    // The camera button says whether a camera is there before it is pressed.
    const bool tem = !m_camera->entradas().isEmpty();
    const QString dica = tem ? QStringLiteral("Ligar a WebCam")
                             : QString("Nenhuma WebCam encontrada neste computador");
    btn_WebCam->setToolTip(dica);
    btn_WebCam->setAccessibleName(dica);
}

// The first show loads the list; later shows of the same dialog keep it as it is.
void Tfrm_AnimaisMortes_FotoBrinco::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void Tfrm_AnimaisMortes_FotoBrinco::keyPressEvent(QKeyEvent* e)
{
    // F9 reaches the dialog from whichever of its boxes has the focus (none of them uses it).
    if (e->key() == Qt::Key_F9) {
        salvarQuadro();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// With no current notice the query opens for ID 0. MANEJO is characters 9 to 14 of the number as
// text: 123456789012345 gives "901234". The count and the photo are updated even when the open
// fails.
void Tfrm_AnimaisMortes_FotoBrinco::FormShow()
{
    QryMortes_->close();
    const Dataset* p = DM->QryPesquisa;
    const Field* id = p->active() && !p->isEmpty() && p->row() >= 0 ? p->findField("ID") : nullptr;
    ID_Morte = id ? id->asInteger() : 0;
    QryMortes_->setSql("select ma.ID, ma.NRO_SISBOV,\n"
                       "       substring(cast(ma.NRO_SISBOV as varchar(20)) from 9 for 6) as MANEJO,\n"
                       "       ma.TIPO, ma.CAUSA, ma.ID_MORTE, ma.DATA_MORTE,\n"
                       "       case when ma.FOTO_BRINCO is null then '' else 'Sim' end as FOTO\n"
                       "from MORTES_ANIMAIS ma\n"
                       "where ma.ID_MORTE = :ID_MORTE\n"
                       "order by ma.NRO_SISBOV asc");
    try {
        QryMortes_->setParam("ID_MORTE", ID_Morte);
        QryMortes_->open();
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
    }
    painelAnimais->updateCount();
    mostrarFoto();
}

// Returns the MORTES_ANIMAIS ID of the current row, or 0 when there is none. Every photo action
// stops on 0.
int Tfrm_AnimaisMortes_FotoBrinco::linhaAtual() const
{
    if (!QryMortes_->active() || QryMortes_->isEmpty() || QryMortes_->row() < 0)
        return 0;
    return QryMortes_->fieldByName("ID").asInteger();
}

// The photo is read by ID at each call rather than kept in the list. A null image, after an empty
// column or an error, clears the picture.
void Tfrm_AnimaisMortes_FotoBrinco::mostrarFoto()
{
    const int linha = linhaAtual();
    QImage img;
    if (linha != 0) {
        try {
            img = Mortes::imagemDaFoto(
                DM->Conexao->scalar("select FOTO_BRINCO from MORTES_ANIMAIS where ID = :ID", {{"ID", linha}}).toByteArray());
        } catch (const DbError& e) {
            Prompt::error(windowTitle(), e, this);
        }
    }
    img_Brinco->setPixmap(QPixmap::fromImage(img));
}

// Empty bytes delete the photo; any other bytes store it. The refresh updates the FOTO column, and
// the picture is read again whether or not the write succeeded.
void Tfrm_AnimaisMortes_FotoBrinco::gravar(const QByteArray& foto)
{
    const int linha = linhaAtual();
    if (linha == 0)
        return;
    try {
        if (foto.isEmpty())
            Mortes::apagarFoto(*DM->Conexao, linha);
        else
            Mortes::gravarFoto(*DM->Conexao, linha, foto);
        QryMortes_->refresh();
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
    }
    mostrarFoto();
}

// The dialog opens on the desktop and lists only .jpg and .jpeg files. A file that
// Mortes::lerArquivoFoto rejects shows its error, and nothing is stored.
void Tfrm_AnimaisMortes_FotoBrinco::btn_FotosClick()
{
    if (linhaAtual() == 0)
        return;
    const QString arquivo = FileDialogs::openFile("Foto do Brinco", SpecialFolders::desktop(),
                                                  "Imagens (*.jpg *.jpeg)", this);
    if (arquivo.isEmpty())
        return;
    const Mortes::ArquivoFoto lida = Mortes::lerArquivoFoto(arquivo);
    if (!lida.ok) {
        Prompt::error(windowTitle(), lida.erro, this);
        return;
    }
    gravar(lida.bytes);
}

// A running camera is switched off first, so the button also serves to switch to another camera.
// The view appears only after ligar succeeds.
void Tfrm_AnimaisMortes_FotoBrinco::btn_WebCamClick()
{
    if (m_camera->ligada()) {
        m_camera->desligar();
        ImageEnView1->setVisible(false);
    }
    const QStringList entradas = m_camera->entradas();
    dizerCameras();
    if (entradas.isEmpty()) {
        Prompt::information(windowTitle(), QString("Nenhuma WebCam encontrada neste computador."), this);
        return;
    }
    EscolhaWebCam escolha(entradas, this);
    if (ModalForms::exec(&escolha) != QDialog::Accepted || escolha.lista->currentIndex() < 0)
        return;
    if (!m_camera->ligar(escolha.lista->currentIndex())) {
        Prompt::error(windowTitle(), QString("Não foi possível ligar a WebCam escolhida."), this);
        return;
    }
    ImageEnView1->setVisible(true);
}

void Tfrm_AnimaisMortes_FotoBrinco::salvarQuadro()
{
    // Without a row or a running camera there is no frame to keep.
    if (linhaAtual() == 0 || !m_camera->ligada())
        return;
    // The frame is encoded in memory as 24-bit BMP and is also shown in the view as the frame
    // being stored.
    const QImage quadro = m_camera->quadroAtual();
    if (quadro.isNull())
        return;
    ImageEnView1->mostrar(quadro);
    QByteArray bmp;
    QBuffer b(&bmp);
    b.open(QIODevice::WriteOnly);
    quadro.convertToFormat(QImage::Format_RGB888).save(&b, "BMP");
    gravar(bmp);
}

// There is no confirmation: the empty array sends gravar down its delete path.
void Tfrm_AnimaisMortes_FotoBrinco::mni_ExcluirClick()
{
    if (linhaAtual() == 0)
        return;
    gravar({});
}
