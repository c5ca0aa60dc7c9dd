#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

// The output of the six scale models the collection reads, assembled into frames from the bytes as the serial
// port delivers them: a read may end in the middle of a frame or hold several. A frame counts only when it has
// its model's whole shape; a scrap is never joined to what comes after it:
// - a model's start marker ("[", ">>>", "(") always begins a new frame, dropping what was gathered;
// - a line break ends whatever was gathered (only BECKHAUSER's trailing fields run up to it);
// - a pause of the line (pausa) drops the frame in progress: the rest of it is not coming.
// A frame that cannot be read as a weight (cut, too long, two figures, a negative or non-integer weight) is
// dropped and counted, never taken as a weight.
namespace QuadrosBalanca {

enum class Modelo { Nenhum, Beckhauser, TruTest, Rud500, Km3, Mgr4000, Acr1500 };

// "BECKHAUSER", "TRUTEST", "RUD500", "KM3", "MGR4000", "ACR 1500" (DispositivosColeta::ModeloBalanca) and back.
Modelo modeloDoNome(const QString& nome);
QString nome(Modelo m);

// The longest frame any model sends; bytes past it without the frame's end make it broken.
constexpr int kMaxQuadro = 64;
// The weight box holds six digits.
constexpr int kMaxDigitosPeso = 6;

struct Leitura {
    int peso = 0;
    bool estavel = true;   // BECKHAUSER's "E" and ACR 1500's ";E"; the other models send only settled weights
    bool operator==(const Leitura&) const = default;
};

class Montador {
public:
    explicit Montador(Modelo modelo = Modelo::Nenhum) : m_modelo(modelo) {}

    Modelo modelo() const { return m_modelo; }
    // The readings of the frames these bytes complete, in order of arrival.
    QList<Leitura> alimentar(QByteArrayView bytes);
    // The line fell silent: the frame in progress is dropped (counted when it held more than blanks), and the
    // next byte begins a frame.
    void pausa();
    // The line may be in the middle of a frame (the port has just opened, the model was changed): what comes
    // before the first start marker, line break or pause is the tail of a frame, not a frame.
    void aguardarInicio();
    // Frames dropped so far.
    int descartados() const { return m_descartados; }
    // What was gathered of the frame in progress.
    const QByteArray& pendente() const { return m_quadro; }
    // Forgets the frame in progress (the count stays).
    void limpar();

private:
    enum class Estado {
        Livre,       // at a frame boundary, nothing gathered
        Quadro,      // gathering a frame (or, for the models with a start marker, what lies outside one)
        Marca,       // ACR 1500: part of ">>>"
        Status,      // ACR 1500: after ";", the state letter comes next
        AposStatus,  // BECKHAUSER: after the state letter; a ";" there opens trailing fields
        Pulando      // skipping to the next boundary: the rest of a broken frame, trailing fields, a tail
    };

    Modelo m_modelo;
    Estado m_estado = Estado::Livre;
    QByteArray m_quadro;
    bool m_dentro = false;   // TRUTEST, RUD500: after the start marker; ACR 1500: after ">>>"
    int m_separadores = 0;
    int m_descartados = 0;

    void passo(char ch, QList<Leitura>& saida);
    void passoEntre(char ch, char abre, char fecha, bool comAbertura, QList<Leitura>& saida);
    void passoAcr(char ch, QList<Leitura>& saida);
    void passoKg(char ch, QList<Leitura>& saida);
    void passoBeckhauser(char ch, QList<Leitura>& saida);
    void comecar(bool dentro);
    // Drops what was gathered, counting it when it held more than blanks and line breaks.
    void descartar();
    void concluir(const std::optional<int>& peso, bool estavel, QList<Leitura>& saida);
    void terminouEmKg(QList<Leitura>& saida);
};

} // namespace QuadrosBalanca
