-- Tables of a certifier's digital-protocol database ("Protocolo Digital"), MySQL or MariaDB.
-- One database per certifier; run this script inside it (mariadb certific_moruvela < certificadora.sql).
--
-- The program writes copies of its producers, farms and their links, the operations it files (header,
-- animals, GTAs) and one row of prot_digital_listagem per operation. Logins (prot_digital_usuarios) are
-- kept by the certifier. Keys the server assigns are AUTO_INCREMENT. InnoDB, so one send is one
-- transaction; utf8mb4 with a case-insensitive collation. The program's connection runs in strict mode,
-- so a value wider than its column is refused instead of cut.
--
-- Statements end with ";" at the end of a line; the program's tests split the script there.

SET SESSION sql_mode = 'STRICT_ALL_TABLES,NO_ZERO_DATE,NO_ZERO_IN_DATE,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION';

CREATE TABLE IF NOT EXISTS prot_digital_usuarios (
    ID                        INT NOT NULL AUTO_INCREMENT,
    CGC_PRODUTOR              VARCHAR(20) NOT NULL,
    Senha                     VARCHAR(20),
    Celular                   VARCHAR(20),
    Nome                      VARCHAR(25),
    SobreNome                 VARCHAR(100),
    Status                    VARCHAR(20),
    Email                     VARCHAR(200),
    Notifica_Email            CHAR(1),
    Notifica_WhatsApp         CHAR(1),
    Notifica_EnviaFinalizacao CHAR(1),
    PRIMARY KEY (ID),
    KEY ix_usuarios_login (CGC_PRODUTOR)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS prot_digital_proprietarios (
    CGC_PRODUTOR      VARCHAR(20) NOT NULL,
    COD_PROPRIETARIO  INT NOT NULL AUTO_INCREMENT,
    NOME_PRO          VARCHAR(100),
    CPF_CGC           VARCHAR(20),
    ENDE_PRO          VARCHAR(100),
    BAIRRO_PRO        VARCHAR(50),
    CIDADE_PRO        VARCHAR(100),
    ESTADO_PRO        VARCHAR(2),
    CEP_PRO           VARCHAR(12),
    FONE_PRO          VARCHAR(20),
    CEL_PRO           VARCHAR(21),
    E_MAIL_PRO        VARCHAR(50),
    PRIMARY KEY (COD_PROPRIETARIO),
    KEY ix_proprietarios_login (CGC_PRODUTOR, CPF_CGC)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS prot_digital_propriedades (
    CGC_PRODUTOR      VARCHAR(20) NOT NULL,
    COD_PROPRIEDADE   INT NOT NULL AUTO_INCREMENT,
    RAZAO_SOCIAL      VARCHAR(100),
    NIRF              VARCHAR(30),
    ID_SISBOV         INT,
    ENDE_FAZ          VARCHAR(200),
    CIDADE_FAZ        VARCHAR(100),
    ESTADO_FAZ        VARCHAR(2),
    FONE_FAZ          VARCHAR(18),
    E_EMAIL_FAZ       VARCHAR(50),
    LOCALIZADOR       VARCHAR(800),
    TIPO              VARCHAR(20),
    FRIG_BAIRRO       VARCHAR(50),
    FRIG_INSCRICAO    VARCHAR(20),
    FRIG_CEP          VARCHAR(12),
    NOME_FANTASIA     VARCHAR(100),
    PRIMARY KEY (COD_PROPRIEDADE),
    KEY ix_propriedades_login_sisbov (CGC_PRODUTOR, ID_SISBOV),
    KEY ix_propriedades_login_nome (CGC_PRODUTOR, RAZAO_SOCIAL)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS prot_digital_inscricoes (
    ID                INT NOT NULL AUTO_INCREMENT,
    CGC_PRODUTOR      VARCHAR(20) NOT NULL,
    COD_PROPRIEDADE   INT,
    COD_PROPRIETARIO  INT,
    INSCRICAO         VARCHAR(20),
    PRIMARY KEY (ID),
    KEY ix_inscricoes_login_par (CGC_PRODUTOR, COD_PROPRIEDADE, COD_PROPRIETARIO)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS prot_digital_listagem (
    ID_Prot                       INT NOT NULL AUTO_INCREMENT,
    CGC_Produtor                  VARCHAR(20) NOT NULL,
    ID_Sisbov                     INT,
    Tipo                          VARCHAR(40),
    Situacao                      VARCHAR(40),
    DataEntrada                   DATE,
    Hora_Entrada                  TIME,
    DataHoraEntrada               DATETIME,
    DataLimite                    DATE,
    DataHoraUltimaAtualizacao     DATETIME,
    Numero                        INT,
    QTD_Animais                   INT,
    ID_Departamento               INT,
    DataHora_EntradaDepartamento  DATETIME,
    Usuario_Nome                  VARCHAR(25),   -- holds the login's Nome (25)
    DataHoraFinalizacao           DATETIME,
    Usuario_Finalizacao           VARCHAR(20),
    Responsavel_Nome              VARCHAR(50),
    Responsavel_CPF               VARCHAR(20),
    PRIMARY KEY (ID_Prot),
    KEY ix_listagem_login (CGC_Produtor)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS prot_digital_alteracoes (
    CGC_PRODUTOR      VARCHAR(20) NOT NULL,
    ID_ALTERACAO      INT NOT NULL AUTO_INCREMENT,
    ID_Prot           INT,
    COD_PROPRIEDADE   INT,
    COD_PROPRIETARIO  INT,
    DATA              DATE,
    DATA_HORA         DATETIME,
    Motivo            VARCHAR(100),
    PRIMARY KEY (ID_ALTERACAO),
    KEY ix_alteracoes_prot (ID_Prot)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS prot_digital_alteracoes_animais (
    CGC_PRODUTOR          VARCHAR(20) NOT NULL,
    ID_ALTERACAO          INT NOT NULL,
    ID_ALTERACAO_ANIMAL   INT NOT NULL AUTO_INCREMENT,
    NRO_SISBOV            BIGINT,
    MANEJO                VARCHAR(6),
    DATA_NASCIMENTO       DATE,
    DATA_NASCIMENTO_N     DATE,
    DATA_IDENTIFICACAO    DATE,
    DATA_IDENTIFICACAO_N  DATE,
    RACA                  VARCHAR(31),
    RACA_N                VARCHAR(31),
    SEXO                  VARCHAR(10),
    SEXO_N                VARCHAR(10),
    REGISTRO              VARCHAR(20),
    REGISTRO_N            VARCHAR(20),
    PRIMARY KEY (ID_ALTERACAO_ANIMAL),
    KEY ix_alteracoes_animais_cab (ID_ALTERACAO)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS prot_digital_reidentificacoes (
    CGC_PRODUTOR        VARCHAR(20) NOT NULL,
    ID_REIDENTIFICACAO  INT NOT NULL AUTO_INCREMENT,
    ID_Prot             INT,
    COD_PROPRIEDADE     INT,
    COD_PROPRIETARIO    INT,
    DATA                DATE,
    DATA_HORA           DATETIME,
    PRIMARY KEY (ID_REIDENTIFICACAO),
    KEY ix_reidentificacoes_prot (ID_Prot)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS prot_digital_reidentificacoes_animais (
    CGC_PRODUTOR                VARCHAR(20) NOT NULL,
    ID_REIDENTIFICACAO          INT NOT NULL,
    ID_REIDENTIFICACAO_ANIMAIS  INT NOT NULL AUTO_INCREMENT,
    SISBOV_ANTIGO               BIGINT,
    MANEJO_ANTIGO               VARCHAR(6),
    SISBOV_NOVO                 BIGINT,
    MANEJO_NOVO                 VARCHAR(6),
    RACA                        VARCHAR(50),
    SEXO                        VARCHAR(6),
    DATA_NASCIMENTO             DATE,
    DATA_IDENTIFICACAO          DATE,
    DATA_LIBERACAO              DATE,
    DATA_ENTRADA                DATE,
    PRIMARY KEY (ID_REIDENTIFICACAO_ANIMAIS),
    KEY ix_reidentificacoes_animais_cab (ID_REIDENTIFICACAO)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS prot_digital_mortes (
    CGC_PRODUTOR      VARCHAR(20) NOT NULL,
    ID_MORTE          INT NOT NULL AUTO_INCREMENT,
    ID_Prot           INT,
    COD_PROPRIEDADE   INT,
    COD_PROPRIETARIO  INT,
    DATA              DATE,
    DATA_HORA         DATETIME,
    DESTINO           VARCHAR(200),
    PRIMARY KEY (ID_MORTE),
    KEY ix_mortes_prot (ID_Prot)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS prot_digital_mortes_animais (
    CGC_PRODUTOR        VARCHAR(20) NOT NULL,
    ID_MORTE            INT NOT NULL,
    ID_MORTE_ANIMAL     INT NOT NULL AUTO_INCREMENT,
    NRO_SISBOV          BIGINT,
    TIPO                VARCHAR(20),
    CAUSA               VARCHAR(80),
    DATA_MORTE          DATE,
    MANEJO              VARCHAR(6),
    RACA                VARCHAR(50),
    SEXO                VARCHAR(6),
    IDADE               INT,
    DATA_NASCIMENTO     DATE,
    DATA_IDENTIFICACAO  DATE,
    DATA_LIBERACAO      DATE,
    DATA_ENTRADA        DATE,
    DATA_ALTERACAO      DATE,
    FOTO_BRINCO         LONGBLOB,
    PRIMARY KEY (ID_MORTE_ANIMAL),
    KEY ix_mortes_animais_cab (ID_MORTE)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS prot_digital_alteracaoposse (
    CGC_PRODUTOR              VARCHAR(20) NOT NULL,
    ID_AlteracaoPosse         INT NOT NULL AUTO_INCREMENT,
    COD_PROPRIEDADE           INT,
    COD_PROPRIETARIO          INT,
    COD_PROPRIETARIO_DESTINO  INT,
    MOTIVO                    VARCHAR(50),
    JUSTIFICATIVA             VARCHAR(250),
    ID_Prot                   INT,
    DATA                      DATE,
    Data_Hora                 DATETIME,
    PRIMARY KEY (ID_AlteracaoPosse),
    KEY ix_alteracaoposse_prot (ID_Prot)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS prot_digital_alteracaoposse_animais (
    CGC_PRODUTOR              VARCHAR(20) NOT NULL,
    ID_AlteracaoPosse         INT NOT NULL,
    ID_AlteracaoPosse_Animal  INT NOT NULL AUTO_INCREMENT,
    NRO_SISBOV                BIGINT,
    RACA                      VARCHAR(50),
    SEXO                      VARCHAR(5),
    DT_NASCIMENTO             DATE,
    DT_IDENTIFICACAO          DATE,
    PRIMARY KEY (ID_AlteracaoPosse_Animal),
    KEY ix_alteracaoposse_animais_cab (ID_AlteracaoPosse)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS prot_digital_comunicados (
    CGC_PRODUTOR              VARCHAR(20) NOT NULL,
    ID_COMUNICADO             INT NOT NULL AUTO_INCREMENT,
    COD_COMUNICADO            INT,
    TIPO                      VARCHAR(50),
    DATA_COMUNICADO           DATE,
    ORIGEM_COD_PROPRIEDADE    INT,
    ORIGEM_COD_PROPRIETARIO   INT,
    ORIGEM_INSCR_ESTADUAL     VARCHAR(20),
    ORIGEM_DATA_SAIDA         DATE,
    DESTINO_COD_PROPRIEDADE   INT,
    DESTINO_COD_PROPRIETARIO  INT,
    DESTINO_INSCR_ESTADUAL    VARCHAR(20),
    DESTINO_DATA_CHEGADA      DATE,
    ID_Prot                   INT,
    PRIMARY KEY (ID_COMUNICADO),
    KEY ix_comunicados_prot (ID_Prot)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS prot_digital_comunicados_animais (
    CGC_PRODUTOR          VARCHAR(20) NOT NULL,
    ID_COMUNICADO_ANIMAL  INT NOT NULL AUTO_INCREMENT,
    ID_COMUNICADO         INT NOT NULL,
    NRO_SISBOV            BIGINT,
    MANEJO                VARCHAR(6),
    RACA                  VARCHAR(2),
    SEXO                  VARCHAR(10),
    DATA_NASC             DATE,
    DATA_LIBERACAO        DATE,
    DATA_IDENTIFICACAO    DATE,
    PRIMARY KEY (ID_COMUNICADO_ANIMAL),
    KEY ix_comunicados_animais_cab (ID_COMUNICADO)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS prot_digital_comunicados_gtas (
    CGC_PRODUTOR        VARCHAR(20) NOT NULL,
    ID_COMUNICADO       INT NOT NULL,
    ID_COMUNICADO_GTA   INT NOT NULL AUTO_INCREMENT,
    UF_GTA              VARCHAR(2),
    NUMERO_GTA          VARCHAR(20),
    SERIE_GTA           VARCHAR(2),
    QUANTIDADE_ANIMAIS  INT,
    DATA_EMISSAO        DATE,
    DATA_VENCIMENTO     DATE,
    PRIMARY KEY (ID_COMUNICADO_GTA),
    KEY ix_comunicados_gtas_cab (ID_COMUNICADO)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;
