#pragma once
#include <QImage>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

// The cameras attached to the computer, as the ear-tag photo dialog uses them: the list of video inputs,
// one input running at a time, and its latest frame. Tests install a source of their own.
class CameraBrinco : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~CameraBrinco() override = default;

    virtual QStringList entradas() const = 0;   // names of the video inputs, in order
    virtual bool ligar(int indice) = 0;         // starts that input; false when it could not start
    virtual void desligar() = 0;
    virtual bool ligada() const = 0;
    virtual QImage quadroAtual() const = 0;     // the latest frame (null before the first one)

    // A new source (owned by the caller): QtMultimedia's cameras, or what a test installed.
    static std::unique_ptr<CameraBrinco> criar();
    using Fabrica = std::function<std::unique_ptr<CameraBrinco>()>;
    static void definirFabrica(Fabrica fabrica);   // an empty one restores the real cameras

Q_SIGNALS:
    void quadroNovo(const QImage& quadro);
    void falhou(const QString& mensagem);
};
