#pragma once
#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class FbConnection;

// Death notices: a MORTES header of one producer at one farm with one MORTES_ANIMAIS row per dead animal.
// Plain routines: a connection and values in, a result or a DbError with a Portuguese sentence out; each
// write is one transaction.
namespace Mortes {

// An animal that died before it was tagged is stored under a pseudo-number 1, 2, 3 ... below this limit;
// every number from it on is a SISBOV number with an ANIMAIS row.
constexpr qint64 kLimiteSemBrinco = 9999;
constexpr int kMaximoSemBrinco = int(kLimiteSemBrinco - 1);
inline bool semBrinco(qint64 numero) { return numero > 0 && numero < kLimiteSemBrinco; }

// Widths of the columns the screens fill (MORTES_ANIMAIS.TIPO and CAUSA, MORTES.DESTINO).
constexpr int kTamanhoTipo = 20;
constexpr int kTamanhoCausa = 80;
constexpr int kTamanhoDestino = 200;
// The largest picture file kept as an ear-tag photo.
constexpr qint64 kMaximoFoto = 16 * 1024 * 1024;

// Digits 9 to 14 of a SISBOV number.
QString manejoDe(qint64 numero);

// One animal of a notice: a tagged animal by its number, or an animal without tag by its pseudo-number
// with the sex ("M" or "F") and age in months typed for it.
struct AnimalMorto {
    qint64 numero = 0;
    QDate dataMorte;
    QString tipo;
    QString causa;
    QString sexo;
    QVariant idade;
};

struct Notificacao {
    int id = 0;   // 0: a new notice
    int codProprietario = 0;
    int codPropriedade = 0;
    QDate data;
    QString destino;
    QList<AnimalMorto> animais;
};

// A living animal of the producer at the farm, as the window lists it.
struct AnimalDisponivel {
    qint64 numero = 0;
    QString manejo;
    QDate nascimento;
    QDate identificacao;
    QString raca;
    QString racaDescricao;
    QString sexo;   // first letter
};

// The query of the living animals of a producer at a farm (parameters COD_PROPRIETARIO, COD_PROPRIEDADE);
// an animal whose breed is not in LISTA_RACA is not offered.
QString sqlDisponiveis();

// The living animals of the producer at the farm within a range of numbers, or of management numbers
// (six digits each), read from the database in number order.
QList<AnimalDisponivel> disponiveisDaFaixa(FbConnection& c, int codProprietario, int codPropriedade, qint64 inicio,
                                           qint64 fim);
QList<AnimalDisponivel> disponiveisDoManejo(FbConnection& c, int codProprietario, int codPropriedade,
                                            const QString& manejoInicial, const QString& manejoFinal);

// Why a death date cannot stand for an animal of the producer at the farm: "Animal não encontrado para este
// produtor e propriedade!", or a sentence for a death after today and one per date of the animal on or
// after the death date (birth, inclusion, identification, latest change, latest entry at this farm).
// Empty when the date stands.
QStringList conferirDatas(FbConnection& c, int codProprietario, int codPropriedade, qint64 numero,
                          const QDate& dataMorte);

using Progresso = std::function<void(int maximo, int posicao)>;

// Saves a new notice, or an edited one in place: rows of animals that stay keep their ear-tag photos,
// animals taken out of the notice come back to life, animals added are marked dead. Tagged animals must be
// alive at the producer's farm (or already in this notice), with every date before the death; animals
// without tag need a pseudo-number below 9999. No death may be dated after today. A notice filed with the digital protocol is refused.
// Returns the notice's ID.
int gravar(FbConnection& c, const Notificacao& notificacao, const Progresso& progresso = {});

struct ResultadoExclusao {
    int linhas = 0;       // death rows removed
    int comBrinco = 0;    // of them, rows of tagged animals
    int reativados = 0;   // animals alive again
};

// Deletes a notice that was never filed with the digital protocol and brings its animals back to life,
// unless another notice still holds one dead or something else has changed it since.
ResultadoExclusao excluir(FbConnection& c, int idMorte);

// The notice's protocol code (0 while unsent); DbError when it does not exist.
int idProt(FbConnection& c, int idMorte);

// Ear-tag photos of the death rows (MORTES_ANIMAIS.ID): the bytes as given, or none.
void gravarFoto(FbConnection& c, int idMorteAnimal, const QByteArray& foto);
void apagarFoto(FbConnection& c, int idMorteAnimal);

// A picture file for a photo: its bytes unchanged when it is a readable picture of a sane size.
struct ArquivoFoto {
    bool ok = false;
    QByteArray bytes;
    QString erro;
};
ArquivoFoto lerArquivoFoto(const QString& caminho);
// The picture of stored photo bytes; a null image when they are not a picture of a sane size.
QImage imagemDaFoto(const QByteArray& foto);

} // namespace Mortes
