#pragma once
#include <QDialog>

class QPlainTextEdit;

// "Notas da Versão": the release notes of the installed version (Novidades.txt of the program folder).
class Tfrm_NotasVersao : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_NotasVersao(QWidget* parent = nullptr);
    QPlainTextEdit* MemoLog;
    void FormCreate();
};
