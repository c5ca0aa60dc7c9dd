#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

// The output of the six scale models the collection reads, assembled into frames from the bytes as the serial
// port delivers them: a read may end in the middle of a frame or hold several. A frame is parsed only when it
// is complete; a frame that cannot be read as a weight (cut by a new frame, too long, no digits, a negative or
// non-integer weight) is dropped and counted, never taken as a weight.
namespace QuadrosBalanca {

enum class Modelo { Nenhum, Beckhauser, TruTest, Rud500, Km3, Mgr4000, Acr1500 };

// "BECKHAUSER", "TRUTEST", "RUD500", "KM3", "MGR4000", "ACR 1500" (the window's ModeloBalanca) and back.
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
    // Frames dropped so far.
    int descartados() const { return m_descartados; }
    // What was gathered of the frame in progress.
    const QByteArray& pendente() const { return m_quadro; }
    // Forgets the frame in progress (the count stays).
    void limpar();

private:
    enum class Estado { Fora, Dentro, AposStatus, Pulando };

    Modelo m_modelo;
    Estado m_estado = Estado::Fora;
    QByteArray m_quadro;
    int m_separadores = 0;
    int m_descartados = 0;

    void passo(char ch, QList<Leitura>& saida);
    void comecar();
    // Drops the frame in progress, counting it when it held more than blanks and line breaks.
    void descartar();
    void concluir(const std::optional<Leitura>& l, QList<Leitura>& saida);
    void terminouEmKg(QList<Leitura>& saida);
};

} // namespace QuadrosBalanca
