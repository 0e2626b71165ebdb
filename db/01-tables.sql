-- Vitaro database: the tables.
--
-- Every table the program reads or writes, one CREATE TABLE each, grouped by
-- area: site and staff, registries, patients and care, laboratory, pharmacy
-- and consumables, trips, sanitary surveillance, agenda.
-- The database is created with DEFAULT CHARACTER SET ISO8859_1 (dialect 3),
-- so no column names a character set.
-- Integer keys that the windows post empty are filled by the sequences and
-- triggers of 02-keys.sql. Keys typed by the user: PACIENTES.CODIGO,
-- MEDICAMENTOS.CODIGO, PADRAO.CODIGO and TABELASRV.HEMATOCRITO.
-- Conventions: flags are CHAR(1) holding 'Y' or 'N'; quantities
-- NUMERIC(15,3); money NUMERIC(15,2); free texts of any length are
-- BLOB SUB_TYPE TEXT. Columns edited through a mask that keeps its
-- separators are wide enough for the whole masked text: CEP 9, telephone 14
-- ("(11)99999-8888"; eight-digit numbers take 13), CPF 14, CGC 18; the
-- surveillance register keeps bare digits (CEP 8, telephone 11, CNPJ 14,
-- CPF 11). Upgrade.cpp widens the columns of databases made before.

-- ---------------------------------------------------------------------------
-- Site and staff
-- ---------------------------------------------------------------------------

-- One row per health unit. CODIGO is typed by the user and equals the
-- workstation's configured site code.
CREATE TABLE PADRAO (
    CODIGO              INTEGER NOT NULL,
    NOME                VARCHAR(30),
    ENDERECO            VARCHAR(30),
    BAIRRO              VARCHAR(20),
    CIDADE              VARCHAR(25),
    ESTADO              CHAR(2),
    CEP                 VARCHAR(9),
    UNIDADE             VARCHAR(25),
    CODIGOSUS           VARCHAR(15),
    TELEFONE            VARCHAR(14),
    DIRETORIORELATORIOS VARCHAR(255),
    DIRETORIOFOTOS      VARCHAR(255),
    LOGIN               DATE,
    LOGOCOLUNA          INTEGER,
    LOGOLINHA           INTEGER,
    LOGOALTURA          INTEGER,
    LOGOLARGURA         INTEGER,
    AUTOINCREMENTO      CHAR(1),
    DIASADVERTENCIA     INTEGER,
    CONSTRAINT PK_PADRAO PRIMARY KEY (CODIGO)
);

-- Staff members, who are also the user accounts. SENHA holds a libsodium
-- crypto_pwhash_str string (a value carried over in plain text is replaced
-- by its hash at the next login). The eight rights flags are 'Y' or 'N'.
CREATE TABLE FUNCIONARIOS (
    CODIGO           INTEGER NOT NULL,
    NOME             VARCHAR(40),
    ENDERECO         VARCHAR(40),
    BAIRRO           VARCHAR(25),
    CIDADE           VARCHAR(30),
    ESTADO           CHAR(2),
    CEP              VARCHAR(9),
    ADMISSAO         DATE,
    DEMISSAO         DATE,
    HORAENTRADA      TIME,
    INTERVALOENTRADA TIME,
    INTERVALOSAIDA   TIME,
    HORASAIDA        TIME,
    COMISSAO         DOUBLE PRECISION,
    RG               VARCHAR(15),
    CPF              VARCHAR(14),
    CARTEIRA         INTEGER,
    SERIE            INTEGER,
    TELEFONE         VARCHAR(14),
    CELULAR          VARCHAR(14),
    EMAIL            VARCHAR(25),
    FUNCAO           VARCHAR(25),
    SENHA            VARCHAR(128),
    EXPIRACAO        DATE,
    ADMINISTRADOR    CHAR(1),
    CADASTRO         CHAR(1),
    RELATORIOS       CHAR(1),
    VIAGENS          CHAR(1),
    MEDICAMENTOS     CHAR(1),
    EXAMES           CHAR(1),
    CONSULTAS        CHAR(1),
    ODONTO           CHAR(1),
    COR              SMALLINT,
    CONSTRAINT PK_FUNCIONARIOS PRIMARY KEY (CODIGO)
);

-- ---------------------------------------------------------------------------
-- Registries
-- ---------------------------------------------------------------------------

-- Agreements (health plans).
CREATE TABLE CONVENIOS (
    CODIGO   INTEGER NOT NULL,
    NOME     VARCHAR(40),
    ENDERECO VARCHAR(30),
    BAIRRO   VARCHAR(30),
    CIDADE   VARCHAR(30),
    ESTADO   VARCHAR(2),
    CONTATO  VARCHAR(40),
    TELEFONE VARCHAR(14),
    CONSTRAINT PK_CONVENIOS PRIMARY KEY (CODIGO)
);

-- Priced services of an agreement; ESTABELECIMENTO is the agreement's CODIGO.
-- Services outlive a deleted agreement: bookings keep pointing at them and
-- the agreement report still prices them.
CREATE TABLE EXAMECONSULTACONVENIOS (
    ESTABELECIMENTO INTEGER,
    EXAMECONSULTA   INTEGER NOT NULL,
    DESCRICAO       VARCHAR(100),
    LIMITEMENSAL    INTEGER,
    VALOR           NUMERIC(15,2),
    CONSTRAINT PK_EXAMECONSULTACONVENIOS PRIMARY KEY (EXAMECONSULTA)
);

-- Medicine and material classes.
CREATE TABLE CLASSES (
    CODIGO INTEGER NOT NULL,
    SECAO  VARCHAR(30),
    CONSTRAINT PK_CLASSES PRIMARY KEY (CODIGO)
);

-- Clinical staff.
CREATE TABLE CORPOCLINICO (
    CODIGO        INTEGER NOT NULL,
    NOME          VARCHAR(40),
    ESPECIALIDADE VARCHAR(30),
    ENDERECO      VARCHAR(35),
    BAIRRO        VARCHAR(25),
    CIDADE        VARCHAR(30),
    ESTADO        CHAR(2),
    CEP           VARCHAR(9),
    EMAIL         VARCHAR(30),
    TELEFONE      VARCHAR(14),
    CELULAR       VARCHAR(14),
    CONREG        VARCHAR(20),
    CONSTRAINT PK_CORPOCLINICO PRIMARY KEY (CODIGO)
);

-- Types of consultations and exams.
CREATE TABLE TIPOSDECONSULTAS (
    CODIGO INTEGER NOT NULL,
    NOME   VARCHAR(100),
    CONSTRAINT PK_TIPOSDECONSULTAS PRIMARY KEY (CODIGO)
);

-- Referral places. TELEFONE is typed as (dd)dddd-dddd or (dd)ddddd-dddd and
-- kept with its brackets and hyphen, like every other telephone column.
CREATE TABLE LOCAISENCAMINHAMENTOS (
    CODIGO   INTEGER NOT NULL,
    NOME     VARCHAR(40),
    ENDERECO VARCHAR(30),
    BAIRRO   VARCHAR(25),
    CIDADE   VARCHAR(25),
    ESTADO   CHAR(2),
    CEP      VARCHAR(9),
    TELEFONE VARCHAR(14),
    CONSTRAINT PK_LOCAISENCAMINHAMENTOS PRIMARY KEY (CODIGO)
);

-- ---------------------------------------------------------------------------
-- Patients and care
-- ---------------------------------------------------------------------------

-- Patients. CODIGO is a SUS card number, a family-health code (F..M..P..)
-- or a number given by the automatic numbering; always text.
CREATE TABLE PACIENTES (
    CODIGO              VARCHAR(20) NOT NULL,
    NOME                VARCHAR(40),
    NASCIMENTO          DATE,
    ENDERECORESIDENCIAL VARCHAR(40),
    BAIRRORESIDENCIAL   VARCHAR(25),
    CIDADERESIDENCIAL   VARCHAR(30),
    ESTADORESIDENCIAL   CHAR(2),
    CEPRESIDENCIAL      VARCHAR(9),
    TELEFONERESIDENCIAL VARCHAR(14),
    CIC                 VARCHAR(14),
    RG                  VARCHAR(14),
    OBSEVACOES          VARCHAR(50),
    MICROAREA           INTEGER,
    FAMILIA             INTEGER,
    PESSOA              INTEGER,
    COR                 VARCHAR(20),
    SEXO                VARCHAR(10),
    RESPMUDANCA         VARCHAR(40),
    DATAMUDANCA         DATE,
    HORAMUDANCA         TIME,
    CONSTRAINT PK_PACIENTES PRIMARY KEY (CODIGO)
);

-- Exam requests (CATEGORIA 'E') and consultations (CATEGORIA 'C').
-- TIPO: NULL or 0 while no result exists, 1 to 5 the kind of the stored exam
-- result, 99 a recorded consultation. SEQUENCIAL is the EXAMENUM of the
-- result row and of CONSULTAS, and the NUMEROCONSULTA of CONSULTACID10.
CREATE TABLE EXAMESECONSULTAS (
    SEQUENCIAL      INTEGER NOT NULL,
    DATA            DATE,
    HORA            TIME,
    CODIGOCONSULTA  INTEGER,
    DESCRICAO       VARCHAR(60),
    MEDICO          INTEGER,
    PACIENTE        VARCHAR(20),
    RESPONSAVEL     VARCHAR(40),
    TIPO            SMALLINT,
    NUMEROIMPRESSAO INTEGER,
    IDADE           VARCHAR(15),
    ALTURA          NUMERIC(15,2),
    PESO            NUMERIC(15,3),
    PRESSAO         VARCHAR(15),
    CATEGORIA       CHAR(1),
    REQUERIDOPOR    VARCHAR(40),
    GLICEMIA        NUMERIC(15,2),
    CODIGOUNIDADE   INTEGER,
    UNIDADE         VARCHAR(30),
    CONSTRAINT PK_EXAMESECONSULTAS PRIMARY KEY (SEQUENCIAL)
);

-- Text of a recorded consultation, one row per request (EXAMENUM is the
-- request's SEQUENCIAL). PACIENTE is a copy of the patient's name.
CREATE TABLE CONSULTAS (
    EXAMENUM INTEGER NOT NULL,
    PACIENTE VARCHAR(40),
    CONSULTA BLOB SUB_TYPE TEXT,
    CONSTRAINT PK_CONSULTAS PRIMARY KEY (EXAMENUM)
);

-- Diagnoses of a consultation; CID10 is a copy of the catalogue's text.
CREATE TABLE CONSULTACID10 (
    SEQUENCIAL     INTEGER NOT NULL,
    NUMEROCONSULTA INTEGER,
    CID10          VARCHAR(300),
    CONSTRAINT PK_CONSULTACID10 PRIMARY KEY (SEQUENCIAL)
);

-- The CID-10 catalogue, loaded at installation and only read. Descriptions
-- are not unique in the published tables, so there is no key. The width
-- holds the longest published description (264 characters).
CREATE TABLE CID10 (
    DESCRICAO VARCHAR(300)
);

-- Referrals; SEQUENCIAL is the protocol number, LOCAL a referral place.
CREATE TABLE ENCAMINHAMENTOS (
    SEQUENCIAL    INTEGER NOT NULL,
    PACIENTE      VARCHAR(40),
    DATA          DATE,
    HORA          TIME,
    EXAME         VARCHAR(40),
    LOCAL         INTEGER,
    RESPONSAVEL   VARCHAR(40),
    OBSERVACAO    VARCHAR(60),
    DATAGUIA      DATE,
    ENTRADAGUIA   DATE,
    CODIGOUNIDADE INTEGER,
    UNIDADE       VARCHAR(30),
    CONSTRAINT PK_ENCAMINHAMENTOS PRIMARY KEY (SEQUENCIAL)
);

-- Nursing procedures; every procedure column is free text.
CREATE TABLE PROCENFERMAGEM (
    PROCEDIMENTO    INTEGER NOT NULL,
    PACIENTE        VARCHAR(20),
    DATA            DATE,
    RESPONSAVEL     VARCHAR(40),
    PRESSAO         VARCHAR(50),
    CURATIVO        VARCHAR(50),
    INALACAO        VARCHAR(50),
    INJECAO         VARCHAR(50),
    TESTEPEZINHO    VARCHAR(50),
    GLICEMIA        VARCHAR(50),
    TEMPERATURA     VARCHAR(50),
    PESO            VARCHAR(50),
    ADMMEDICAMENTOS VARCHAR(70),
    SOROTERAPIA     VARCHAR(70),
    OBSERVACAO      VARCHAR(100),
    CODIGOUNIDADE   INTEGER,
    UNIDADE         VARCHAR(30),
    CONSTRAINT PK_PROCENFERMAGEM PRIMARY KEY (PROCEDIMENTO)
);

-- Agreement bookings. NOMECONVENIO and EXAMECONSULTA keep the names as they
-- were when booked; UNIDADE is the site's report name (PADRAO.UNIDADE).
CREATE TABLE PACIENTESCONVENIO (
    SEQUENCIAL          INTEGER NOT NULL,
    PACIENTE            VARCHAR(20),
    DATA                DATE,
    HORA                TIME,
    CODIGOCONVENIO      INTEGER,
    NOMECONVENIO        VARCHAR(40),
    CODIGOEXAMECONSULTA INTEGER,
    EXAMECONSULTA       VARCHAR(100),
    CODIGOUNIDADE       INTEGER,
    UNIDADE             VARCHAR(30),
    MARCADOEM           DATE,
    CONSTRAINT PK_PACIENTESCONVENIO PRIMARY KEY (SEQUENCIAL)
);

-- ---------------------------------------------------------------------------
-- Laboratory
-- ---------------------------------------------------------------------------
-- Each result table starts with the same six columns; EXAMENUM is the
-- request's SEQUENCIAL, PACIENTE the patient's name and MEDICO the requesting
-- clinician's name, both copied as text.

-- Urine (TIPOEXAME 1).
CREATE TABLE EXAMEURINA (
    EXAMENUM          INTEGER NOT NULL,
    PACIENTE          VARCHAR(50),
    TIPOEXAME         SMALLINT,
    IDADE             VARCHAR(10),
    DATACOLETA        DATE,
    MEDICO            VARCHAR(50),
    COR               VARCHAR(20),
    ASPECTO           VARCHAR(20),
    PH                VARCHAR(6),
    DENSIDADE         VARCHAR(6),
    PROTEINAS         VARCHAR(20),
    CETONA            VARCHAR(20),
    UROBILINOGENIO    VARCHAR(20),
    PIGMENTOSBILIARES VARCHAR(20),
    SANGUE            VARCHAR(20),
    GLICOSE           VARCHAR(20),
    NITRITO           VARCHAR(20),
    CELULASEPITELIAIS VARCHAR(20),
    LEUCOCITOS        VARCHAR(6),
    ERITROCITOS       VARCHAR(6),
    MUCO              VARCHAR(20),
    FLORABACTERIANA   VARCHAR(20),
    CILINDROS         VARCHAR(20),
    CRISTAIS          VARCHAR(40),
    OBSERVACAO        BLOB SUB_TYPE TEXT,
    CONSTRAINT PK_EXAMEURINA PRIMARY KEY (EXAMENUM)
);

-- Blood count, coagulation and sedimentation (TIPOEXAME 2). N1 to N8 are
-- the typed percentages behind the eight absolute counts.
CREATE TABLE HEMOGRAMA (
    EXAMENUM              INTEGER NOT NULL,
    PACIENTE              VARCHAR(40),
    TIPOEXAME             SMALLINT,
    IDADE                 VARCHAR(10),
    DATACOLETA            DATE,
    MEDICO                VARCHAR(40),
    ERITROCITOS           NUMERIC(15,2),
    HEMOGLOBINA           NUMERIC(15,2),
    HEMATOCRITO           NUMERIC(15,2),
    VCM                   NUMERIC(15,2),
    HCM                   NUMERIC(15,2),
    CHCM                  NUMERIC(15,2),
    CONTAGEMGLOBAL        NUMERIC(15,2),
    BASOFILOS             NUMERIC(15,2),
    EOSINOFILOS           NUMERIC(15,2),
    MIELOCITOS            NUMERIC(15,2),
    METAMIELOCITOS        NUMERIC(15,2),
    BASTOES               NUMERIC(15,2),
    SEGMENTADOS           NUMERIC(15,2),
    LINFOCITOS            NUMERIC(15,2),
    MONOCITOS             NUMERIC(15,2),
    OBSERVACAO            BLOB SUB_TYPE TEXT,
    N1                    NUMERIC(15,2),
    N2                    NUMERIC(15,2),
    N3                    NUMERIC(15,2),
    N4                    NUMERIC(15,2),
    N5                    NUMERIC(15,2),
    N6                    NUMERIC(15,2),
    N7                    NUMERIC(15,2),
    N8                    NUMERIC(15,2),
    GRUPOSANGRHDU         VARCHAR(20),
    COAGULOGRAMATS        NUMERIC(15,2),
    COAGULOGRAMATC        NUMERIC(15,2),
    COAGULOGRAMARC        NUMERIC(15,2),
    COAGULOGRAMAPL        VARCHAR(20),
    COAGULOGRAMAPLAQUETAS NUMERIC(15,2),
    VHS1HORA              NUMERIC(15,2),
    VHS2HORAS             NUMERIC(15,2),
    OBSVHS                BLOB SUB_TYPE TEXT,
    OBSCOAGULOGRAMA       BLOB SUB_TYPE TEXT,
    CONSTRAINT PK_HEMOGRAMA PRIMARY KEY (EXAMENUM)
);

-- Red-series reference table: red-cell count and haemoglobin that belong
-- to a haematocrit. The haematocrit is typed by the user and is the key.
CREATE TABLE TABELASRV (
    HEMATOCRITO NUMERIC(15,2) NOT NULL,
    ERITROCITOS NUMERIC(15,2),
    HEMOGLOBINA NUMERIC(15,2),
    CONSTRAINT PK_TABELASRV PRIMARY KEY (HEMATOCRITO)
);

-- Biochemistry and pregnancy tests (TIPOEXAME 3).
CREATE TABLE BIOQUIMICA (
    EXAMENUM              INTEGER NOT NULL,
    PACIENTE              VARCHAR(40),
    TIPOEXAME             SMALLINT,
    IDADE                 VARCHAR(10),
    DATACOLETA            DATE,
    MEDICO                VARCHAR(40),
    GLICEMIA              NUMERIC(15,2),
    COLESTEROLTOTAL       NUMERIC(15,2),
    COLESTEROLFRACOESHDL  NUMERIC(15,2),
    COLESTEROLFRACOESLDL  NUMERIC(15,2),
    COLESTEROLFRACOESVLDL NUMERIC(15,2),
    TRIGLICERIDEOS        NUMERIC(15,2),
    ACIDOURICO            NUMERIC(15,2),
    CREATINA              NUMERIC(15,2),
    UREIA                 NUMERIC(15,2),
    VDRL                  VARCHAR(15),
    PCR                   NUMERIC(15,2),
    ANTIESTREPTOLISINA    NUMERIC(15,2),
    LATEXFR               NUMERIC(15,2),
    HEMOGLOBINA           NUMERIC(15,2),
    LIPIDESTOTAIS         NUMERIC(15,2),
    OBSERVACAO            BLOB SUB_TYPE TEXT,
    HCGBETASANGUESORO     VARCHAR(15),
    HCGBETAURINA          VARCHAR(15),
    OBSERVACAOHCGSS       BLOB SUB_TYPE TEXT,
    OBSERVACAOHCGU        BLOB SUB_TYPE TEXT,
    GESTANTE              CHAR(1),
    CONSTRAINT PK_BIOQUIMICA PRIMARY KEY (EXAMENUM)
);

-- Microbiology (TIPOEXAME 4). ECTOPARASITAS holds two-digit line numbers of
-- the findings list, separated by one character.
CREATE TABLE MICROBIOLOGIA (
    EXAMENUM            INTEGER NOT NULL,
    PACIENTE            VARCHAR(40),
    TIPOEXAME           SMALLINT,
    IDADE               VARCHAR(10),
    DATACOLETA          DATE,
    MEDICO              VARCHAR(40),
    EXAMEDIRETOFRESCO   VARCHAR(20),
    PESQUISADEBAAR1     VARCHAR(15),
    PESQUISADEBAAR2     VARCHAR(15),
    PESQUISAPARAFUNGOS1 VARCHAR(20),
    PESQUISAPARAFUNGOS2 VARCHAR(20),
    ECTOPARASITAS       VARCHAR(60),
    OBSMICROBIOLOGIA    BLOB SUB_TYPE TEXT,
    CONSTRAINT PK_MICROBIOLOGIA PRIMARY KEY (EXAMENUM)
);

-- Parasitology (TIPOEXAME 5); the three findings columns hold line numbers
-- of the findings list like ECTOPARASITAS.
CREATE TABLE PARASITOLOGICO (
    EXAMENUM           INTEGER NOT NULL,
    PACIENTE           VARCHAR(40),
    TIPOEXAME          SMALLINT,
    IDADE              VARCHAR(10),
    DATACOLETA         DATE,
    MEDICO             VARCHAR(40),
    PARASITOLOGICO     VARCHAR(60),
    PARASITOLOGICOMIF  VARCHAR(60),
    PARASITOLOGICOSWAB VARCHAR(60),
    OBSERVACAO         BLOB SUB_TYPE TEXT,
    CONSTRAINT PK_PARASITOLOGICO PRIMARY KEY (EXAMENUM)
);

-- ---------------------------------------------------------------------------
-- Pharmacy and consumables
-- ---------------------------------------------------------------------------

-- Suppliers. A supplier still named by a medicine or a material cannot be
-- deleted.
CREATE TABLE FORNECEDORES (
    CODIGO            INTEGER NOT NULL,
    NOME              VARCHAR(30),
    ENDERECO          VARCHAR(30),
    BAIRRO            VARCHAR(25),
    CIDADE            VARCHAR(25),
    ESTADO            CHAR(2),
    CEP               VARCHAR(9),
    TELEFONE          VARCHAR(14),
    CELULAR           VARCHAR(14),
    CGC               VARCHAR(18),
    INSCRICAOESTADUAL VARCHAR(18),
    EMAIL             VARCHAR(25),
    OBSERVACOES       VARCHAR(50),
    CONSTRAINT PK_FORNECEDORES PRIMARY KEY (CODIGO)
);

-- Medicine catalogue. CODIGO is typed by the user. UNIDADE is the unit of
-- measure, not a site. The stock lives in LOTES, per lot and site; a
-- medicine with lots or movements cannot be deleted, and a changed code
-- follows into them.
CREATE TABLE MEDICAMENTOS (
    CODIGO        INTEGER NOT NULL,
    NOME          VARCHAR(40),
    CLASSE        SMALLINT,
    UNIDADE       VARCHAR(10),
    FORNECEDOR    SMALLINT,
    ESTOQUEMINIMO NUMERIC(15,3),
    ESTOQUEIDEAL  NUMERIC(15,3),
    CUSTO         NUMERIC(15,2),
    CONSTRAINT PK_MEDICAMENTOS PRIMARY KEY (CODIGO),
    CONSTRAINT FK_MEDICAMENTOS_FORNECEDOR FOREIGN KEY (FORNECEDOR)
        REFERENCES FORNECEDORES (CODIGO)
);

-- Stock of medicines: one row per lot of a medicine at a site, written only
-- by the stored procedures. A lot never holds less than nothing.
CREATE TABLE LOTES (
    SEQUENCIAL    INTEGER NOT NULL,
    LOTE          VARCHAR(15),
    MEDICAMENTO   INTEGER,
    QUANTIDADE    NUMERIC(15,3),
    VALIDADE      DATE,
    ENTRADA       DATE,
    CODIGOUNIDADE INTEGER,
    UNIDADE       VARCHAR(30),
    CONSTRAINT PK_LOTES PRIMARY KEY (SEQUENCIAL),
    CONSTRAINT FK_LOTES_MEDICAMENTO FOREIGN KEY (MEDICAMENTO)
        REFERENCES MEDICAMENTOS (CODIGO) ON UPDATE CASCADE,
    CONSTRAINT CK_LOTES_QUANTIDADE CHECK (QUANTIDADE >= 0)
);

-- Ledger of lot entries (one row per lot entered at a site).
-- SEQUENCIALLOTE is the LOTES row the entry created.
CREATE TABLE ENTRADADEMEDICAMENTOS (
    SEQUENCIAL     INTEGER NOT NULL,
    MEDICAMENTO    INTEGER,
    QUANTIDADE     NUMERIC(15,3),
    DATA           DATE,
    CODIGOUNIDADE  INTEGER,
    LOTE           VARCHAR(15),
    VALIDADE       DATE,
    OPERADOR       VARCHAR(40),
    UNIDADE        VARCHAR(30),
    SEQUENCIALLOTE INTEGER,
    CONSTRAINT PK_ENTRADADEMEDICAMENTOS PRIMARY KEY (SEQUENCIAL),
    CONSTRAINT FK_ENTRADADEMEDICAMENTOS_MED FOREIGN KEY (MEDICAMENTO)
        REFERENCES MEDICAMENTOS (CODIGO) ON UPDATE CASCADE,
    CONSTRAINT CK_ENTRADADEMEDICAMENTOS_QTD CHECK (QUANTIDADE > 0)
);

-- Ledger of exits: medicines handed to a patient, one row per lot drawn.
-- CANCELADA 'Y' marks a reversed exit (NULL or 'N': valid); the reversal
-- itself is recorded in SAIDASEXTORNADAS. SEQUENCIALLOTE is the LOTES row
-- the quantity was drawn from, where a reversal puts it back.
CREATE TABLE SAIDADEMEDICAMENTOS (
    SEQUENCIAL     INTEGER NOT NULL,
    MEDICAMENTO    INTEGER,
    DATA           DATE,
    HORA           TIME,
    QUANTIDADE     NUMERIC(15,3),
    OPERADOR       VARCHAR(40),
    LOTE           VARCHAR(15),
    VALIDADE       DATE,
    ENTRADA        DATE,
    CODIGOUNIDADE  INTEGER,
    UNIDADE        VARCHAR(30),
    PACIENTE       VARCHAR(20),
    CANCELADA      CHAR(1),
    CODIGOOPERADOR INTEGER,
    SEQUENCIALLOTE INTEGER,
    CONSTRAINT PK_SAIDADEMEDICAMENTOS PRIMARY KEY (SEQUENCIAL),
    CONSTRAINT FK_SAIDADEMEDICAMENTOS_MED FOREIGN KEY (MEDICAMENTO)
        REFERENCES MEDICAMENTOS (CODIGO) ON UPDATE CASCADE,
    CONSTRAINT CK_SAIDADEMEDICAMENTOS_QTD CHECK (QUANTIDADE > 0)
);

-- Medicines a user has chosen for the next dispensing (work table, filled
-- by the staging procedure). A staged list belongs to the run of the
-- program that staged it, since one account may work at several
-- workstations at once: EXECUCAO names the run, ESTACAO the workstation
-- (the same in every run there, so that its next run finds what a run
-- killed before closing the patients window left); both are '' for a
-- caller that names no workstation. One row per run, user and medicine.
CREATE TABLE AUXMEDICAMENTOS (
    USUARIO    INTEGER NOT NULL,
    DATA       DATE,
    CODIGO     INTEGER NOT NULL,
    NOME       VARCHAR(40),
    QUANTIDADE NUMERIC(15,3),
    ESTACAO    VARCHAR(32) DEFAULT '' NOT NULL,
    EXECUCAO   VARCHAR(32) DEFAULT '' NOT NULL,
    CONSTRAINT PK_AUXMEDICAMENTOS PRIMARY KEY (EXECUCAO, USUARIO, CODIGO),
    CONSTRAINT CK_AUXMEDICAMENTOS_QTD CHECK (QUANTIDADE > 0)
);

-- Ledger of lots taken out of stock, with the quantity the lot held and the
-- reason typed by the operator. SEQUENCIALLOTE is the lot's LOTES row.
CREATE TABLE LOTESEXCLUIDOS (
    SEQUENCIAL     INTEGER NOT NULL,
    SEQUENCIALLOTE INTEGER,
    VALIDADE       DATE,
    MEDICAMENTO    INTEGER,
    LOTE           VARCHAR(15),
    QUANTIDADE     NUMERIC(15,3),
    MOTIVO         VARCHAR(100),
    OPERADOR       VARCHAR(40),
    CODIGOUNIDADE  INTEGER,
    UNIDADE        VARCHAR(30),
    ENTRADA        DATE,
    DATA           DATE,
    HORA           TIME,
    CONSTRAINT PK_LOTESEXCLUIDOS PRIMARY KEY (SEQUENCIAL),
    CONSTRAINT FK_LOTESEXCLUIDOS_MED FOREIGN KEY (MEDICAMENTO)
        REFERENCES MEDICAMENTOS (CODIGO) ON UPDATE CASCADE
);

-- Ledger of reversed exits: the quantity went back to its lot. An exit is
-- reversed at most once (SEQUENCIALSAIDA is unique), so two workstations
-- working from the same list cannot return the quantity twice. OPERACAO is
-- the operation number the reversal was called with.
CREATE TABLE SAIDASEXTORNADAS (
    SEQUENCIAL      INTEGER NOT NULL,
    SEQUENCIALSAIDA INTEGER NOT NULL,
    LOTE            VARCHAR(15),
    MEDICAMENTO     INTEGER,
    QUANTIDADE      NUMERIC(15,3),
    MOTIVO          VARCHAR(100),
    VALIDADE        DATE,
    ENTRADA         DATE,
    OPERACAO        BIGINT,
    CODIGOUNIDADE   INTEGER,
    UNIDADE         VARCHAR(30),
    DATA            DATE,
    HORA            TIME,
    CONSTRAINT PK_SAIDASEXTORNADAS PRIMARY KEY (SEQUENCIAL),
    CONSTRAINT UQ_SAIDASEXTORNADAS_SAIDA UNIQUE (SEQUENCIALSAIDA),
    CONSTRAINT FK_SAIDASEXTORNADAS_MED FOREIGN KEY (MEDICAMENTO)
        REFERENCES MEDICAMENTOS (CODIGO) ON UPDATE CASCADE
);

-- Consumables catalogue. ESTOQUEATUAL is kept by the stored procedures; the
-- stock per site is the sum of the material's movements in FLUXOMATCONSUMO.
-- A material with movements cannot be deleted.
CREATE TABLE MATERIALDECONSUMO (
    CODIGO        INTEGER NOT NULL,
    NOME          VARCHAR(40),
    CLASSE        SMALLINT,
    UNIDADE       VARCHAR(10),
    FORNECEDOR    SMALLINT,
    ESTOQUEMINIMO NUMERIC(15,3),
    ESTOQUEIDEAL  NUMERIC(15,3),
    ESTOQUEATUAL  NUMERIC(15,3),
    CUSTO         NUMERIC(15,2),
    CONSTRAINT PK_MATERIALDECONSUMO PRIMARY KEY (CODIGO),
    CONSTRAINT FK_MATERIALDECONSUMO_FORNECEDOR FOREIGN KEY (FORNECEDOR)
        REFERENCES FORNECEDORES (CODIGO)
);

-- Ledger of consumables: entries (ENTRADA, with the invoice number) and
-- requisitions (SAIDA), written only by the stored procedures. OPERADOR
-- receives the operator's full name (FUNCIONARIOS.NOME, 40 characters).
CREATE TABLE FLUXOMATCONSUMO (
    SEQUENCIAL    INTEGER NOT NULL,
    MATERIAL      INTEGER,
    DATA          DATE,
    HORA          TIME,
    NOTAFISCAL    INTEGER,
    ENTRADA       NUMERIC(15,3),
    SAIDA         NUMERIC(15,3),
    OPERADOR      VARCHAR(40),
    UNIDADE       VARCHAR(30),
    CODIGOUNIDADE INTEGER,
    CONSTRAINT PK_FLUXOMATCONSUMO PRIMARY KEY (SEQUENCIAL),
    CONSTRAINT FK_FLUXOMATCONSUMO_MATERIAL FOREIGN KEY (MATERIAL)
        REFERENCES MATERIALDECONSUMO (CODIGO) ON UPDATE CASCADE,
    CONSTRAINT CK_FLUXOMATCONSUMO_QTD CHECK (ENTRADA >= 0 AND SAIDA >= 0)
);

-- ---------------------------------------------------------------------------
-- Trips
-- ---------------------------------------------------------------------------

-- Vehicles; MARCA is the name under which the trip board shows a car.
CREATE TABLE VEICULOS (
    CODIGO       INTEGER NOT NULL,
    MARCA        VARCHAR(25),
    PLACA        VARCHAR(8),
    CONDICAO     VARCHAR(20),
    DOCUMENTACAO VARCHAR(10),
    PNEUS        VARCHAR(35),
    EXTINTOR     VARCHAR(25),
    OLEO         VARCHAR(25),
    REVISAO      VARCHAR(25),
    OXIGENIO     VARCHAR(35),
    STEP         VARCHAR(35),
    TRIANGULO    VARCHAR(25),
    CHAVEDERODA  VARCHAR(25),
    MACACO       VARCHAR(25),
    PRIMSOCORROS VARCHAR(25),
    OBSERVACAO   VARCHAR(60),
    CONSTRAINT PK_VEICULOS PRIMARY KEY (CODIGO)
);

-- Trips of the vehicles; MOTORISTA is a staff member's CODIGO.
CREATE TABLE SAIDAVEICULOS (
    CODIGO         INTEGER NOT NULL,
    VEICULO        SMALLINT,
    ORIGEM         VARCHAR(50),
    DESTINO        VARCHAR(50),
    DATASAIDA      DATE,
    DATACHEGADA    DATE,
    KMSAIDA        NUMERIC(15,3),
    KMCHEGADA      NUMERIC(15,3),
    HORARIOSAIDA   TIME,
    HORARIOCHEGADA TIME,
    MOTORISTA      SMALLINT,
    OBSERVACAO     VARCHAR(50),
    CONSTRAINT PK_SAIDAVEICULOS PRIMARY KEY (CODIGO),
    CONSTRAINT FK_SAIDAVEICULOS_VEICULO FOREIGN KEY (VEICULO)
        REFERENCES VEICULOS (CODIGO) ON UPDATE CASCADE
);

-- One-off trip appointments. SETOR is a referral place; CODIGOPACIENTE is
-- empty when the patient's name was typed instead of picked.
CREATE TABLE AGENDAMENTO (
    SEQUENCIAL     INTEGER NOT NULL,
    DATA           DATE,
    HORA           TIME,
    PACIENTE       VARCHAR(45),
    DESTINO        VARCHAR(35),
    CARRO          VARCHAR(25),
    HORACONSULTA   TIME,
    SETOR          INTEGER,
    ACOMPANHANTE   VARCHAR(45),
    LOCALESPERA    VARCHAR(50),
    QUILOMETRAGEM  INTEGER,
    CODIGOPACIENTE VARCHAR(20),
    CONSTRAINT PK_AGENDAMENTO PRIMARY KEY (SEQUENCIAL)
);

-- Weekly trip appointments: DIA is the weekday (1 = Sunday .. 7 = Saturday),
-- valid from INICIO to FINAL.
CREATE TABLE AGENDAMENTOSEMANAL (
    SEQUENCIAL   INTEGER NOT NULL,
    DIA          SMALLINT,
    HORA         TIME,
    PACIENTE     VARCHAR(45),
    DESTINO      VARCHAR(35),
    CARRO        VARCHAR(25),
    INICIO       DATE,
    FINAL        DATE,
    HORACONSULTA TIME,
    SETOR        INTEGER,
    CONSTRAINT PK_AGENDAMENTOSEMANAL PRIMARY KEY (SEQUENCIAL)
);

-- A user's trip board of one date (per-user work table), built by
-- PROC_AUXAGENDAMENTO from the one-off and weekly appointments. TABELA tells
-- which of the two a row comes from and SEQUENCIAL is that row's key; the
-- board edits only CARRO. A user holds one board at a time: the key has no
-- date, as the board's updates locate a row without it.
CREATE TABLE AUXAGENDAMENTO (
    USUARIO      INTEGER NOT NULL,
    TABELA       SMALLINT NOT NULL,
    SEQUENCIAL   INTEGER NOT NULL,
    DATA         DATE,
    HORA         TIME,
    PACIENTE     VARCHAR(45),
    DESTINO      VARCHAR(35),
    CARRO        VARCHAR(25),
    HORACONSULTA TIME,
    CONSTRAINT PK_AUXAGENDAMENTO PRIMARY KEY (USUARIO, TABELA, SEQUENCIAL)
);

-- ---------------------------------------------------------------------------
-- Sanitary surveillance
-- ---------------------------------------------------------------------------

-- Establishments. CNPJ, CEP*, TELEFONE*, FAX* and CPF* are kept as bare
-- digits (their masks do not store the separators).
CREATE TABLE VISACADASTRAMENTO (
    CODIGO             INTEGER NOT NULL,
    ESTABELECIMENTO    VARCHAR(50),
    RAZAOSOCIAL        VARCHAR(50),
    CNPJ               VARCHAR(14),
    INSCRICAOESTADUAL  VARCHAR(20),
    INSCRICAOMUNICIPAL VARCHAR(10),
    ALVARASANITARIO    VARCHAR(20),
    ENDERECO           VARCHAR(40),
    BAIRRO             VARCHAR(30),
    CIDADE             VARCHAR(30),
    ESTADO             VARCHAR(2),
    CEP                VARCHAR(8),
    ATIVIDADE          VARCHAR(30),
    TELEFONE           VARCHAR(11),
    FAX                VARCHAR(11),
    EMAIL              VARCHAR(40),
    OBJETIVOCONTSOCIAL BLOB SUB_TYPE TEXT,
    NATUREZAJURIDICA   VARCHAR(20),
    COMPLEXIDADE       VARCHAR(20),
    REPRESENTANTE      VARCHAR(40),
    RGREP              VARCHAR(20),
    ORGAOEXPEDIDORREP  VARCHAR(10),
    DATAEXPEDICAOREP   DATE,
    ENDERECOREP        VARCHAR(40),
    BAIRROREP          VARCHAR(30),
    CIDADEREP          VARCHAR(30),
    ESTADOREP          VARCHAR(2),
    CEPREP             VARCHAR(8),
    TELEFONEREP        VARCHAR(11),
    FAXREP             VARCHAR(11),
    EMAILREP           VARCHAR(40),
    LOCAL              VARCHAR(40),
    DATA               DATE,
    FISCALRESPONSAVEL  VARCHAR(40),
    RESPTECNICO        VARCHAR(40),
    RGRT               VARCHAR(20),
    ORGAOEXPEDIDORRT   VARCHAR(10),
    DATAEXPEDICAORT    DATE,
    CPFRT              VARCHAR(11),
    CONSELHORT         VARCHAR(30),
    NUMEROINSCRICAORT  VARCHAR(10),
    ESPECIALIZACAORT   VARCHAR(30),
    ESCOLARIDADE       VARCHAR(20),
    ENDERECORT         VARCHAR(40),
    BAIRRORT           VARCHAR(30),
    CIDADERT           VARCHAR(30),
    ESTADORT           VARCHAR(2),
    TELEFONERT         VARCHAR(11),
    FAXRT              VARCHAR(11),
    EMAILRT            VARCHAR(40),
    CPFREP             VARCHAR(11),
    CEPRT              VARCHAR(8),
    CONSTRAINT PK_VISACADASTRAMENTO PRIMARY KEY (CODIGO)
);

-- Notifications of an establishment; PRAZO in days.
CREATE TABLE VISANOTIFICACOES (
    SEQUENCIAL      INTEGER NOT NULL,
    DATANOTIFICACAO DATE,
    ESTABELECIMENTO INTEGER,
    DATAINSPECAO    DATE,
    PROVIDENCIAS    BLOB SUB_TYPE TEXT,
    PRAZO           INTEGER,
    CONSTRAINT PK_VISANOTIFICACOES PRIMARY KEY (SEQUENCIAL),
    CONSTRAINT FK_VISANOTIFICACOES_ESTAB FOREIGN KEY (ESTABELECIMENTO)
        REFERENCES VISACADASTRAMENTO (CODIGO) ON UPDATE CASCADE
);

-- Inspection reports of an establishment; PRAZO in days.
CREATE TABLE VISALAUDOINSPECAO (
    SEQUENCIAL       INTEGER NOT NULL,
    ESTABELECIMENTO  INTEGER,
    DATALAUDO        DATE,
    RECEBIMENTOLAUDO DATE,
    PRAZO            INTEGER,
    COORDENADORVISA  VARCHAR(35),
    FISCALVISA       VARCHAR(35),
    PROVIDENCIAS     BLOB SUB_TYPE TEXT,
    CONSTRAINT PK_VISALAUDOINSPECAO PRIMARY KEY (SEQUENCIAL),
    CONSTRAINT FK_VISALAUDOINSPECAO_ESTAB FOREIGN KEY (ESTABELECIMENTO)
        REFERENCES VISACADASTRAMENTO (CODIGO) ON UPDATE CASCADE
);

-- Inspection appointments.
CREATE TABLE VISAAGENDAMENTO (
    SEQUENCIAL INTEGER NOT NULL,
    DATA       DATE,
    HORA       TIME,
    LOCAL      VARCHAR(40),
    REQUERENTE VARCHAR(40),
    MOTIVO     BLOB SUB_TYPE TEXT,
    CONSTRAINT PK_VISAAGENDAMENTO PRIMARY KEY (SEQUENCIAL)
);

-- Complaints. The flags are 'Y' or 'N', and stay NULL while their check box
-- was never touched.
CREATE TABLE VISARECLAMACOES (
    SEQUENCIAL                  INTEGER NOT NULL,
    DATA                        DATE,
    ATENDIMENTOQUEIXA           CHAR(1),
    MOTIVOQUEIXA                BLOB SUB_TYPE TEXT,
    VACINACAOCANINAFELINA       CHAR(1),
    VISTORIASANITARIA           CHAR(1),
    RENOVACAOALVARA             CHAR(1),
    ABERTURAFIRMA               CHAR(1),
    ROTINA                      CHAR(1),
    ESTABELECIMENTO             VARCHAR(50),
    ATIVIDADEESTABELECIMENTO    VARCHAR(30),
    ENDERECOESTABELECIMENTO     VARCHAR(40),
    BAIRROESTABELECIMENTO       VARCHAR(30),
    PROPRIETARIOESTABELECIMENTO VARCHAR(40),
    NOMERECLAMANTE              VARCHAR(50),
    ENDERECORECLAMANTE          VARCHAR(40),
    BAIRRORECLAMANTE            VARCHAR(30),
    PESSOALMENTE                CHAR(1),
    PORTELEFONE                 CHAR(1),
    DATAVERIFICACAO             DATE,
    VERIFICACAO                 BLOB SUB_TYPE TEXT,
    ORIENTACAO                  CHAR(1),
    VASCINACAO                  CHAR(1),
    NOTIFICACAO                 CHAR(1),
    DEDETIZACAO                 CHAR(1),
    AUTODEINFRACAO              CHAR(1),
    ENCAMINHADO                 CHAR(1),
    ENCAMINHADOA                VARCHAR(25),
    MEMORANDO                   CHAR(1),
    MEMORANDONUM                VARCHAR(25),
    FISCAL                      VARCHAR(40),
    PRAZOCONCEDIDO              VARCHAR(30),
    RETORNOEM                   DATE,
    CONSTRAINT PK_VISARECLAMACOES PRIMARY KEY (SEQUENCIAL)
);

-- ---------------------------------------------------------------------------
-- Agenda
-- ---------------------------------------------------------------------------

-- Contacts, shared by all users.
CREATE TABLE CONTATOS (
    CODIGO     INTEGER NOT NULL,
    NOME       VARCHAR(40),
    NASCIMENTO DATE,
    ENDERECO   VARCHAR(40),
    BAIRRO     VARCHAR(30),
    CIDADE     VARCHAR(30),
    ESTADO     VARCHAR(2),
    CEP        VARCHAR(9),
    TELEFONE   VARCHAR(14),
    CELULAR    VARCHAR(14),
    EMAIL      VARCHAR(40),
    CONSTRAINT PK_CONTATOS PRIMARY KEY (CODIGO)
);

-- Commitments, shared by all users.
CREATE TABLE COMPROMISSOS (
    SEQUENCIAL  INTEGER NOT NULL,
    DATA        DATE,
    HORA        TIME,
    LOCAL       VARCHAR(30),
    COMPROMISSO VARCHAR(40),
    CONSTRAINT PK_COMPROMISSOS PRIMARY KEY (SEQUENCIAL)
);
