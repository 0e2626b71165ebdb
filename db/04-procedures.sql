-- Vitaro database: stored procedures and the triggers that serve them.
--
-- Medicine stock is LOTES, one row per lot and site, never below zero. Every
-- change of it leaves a ledger row, so that for each medicine and site
--     lots = entries - exits not reversed - removals
-- holds after every call:
--   entry     PROC_ENTRADAMEDICAMENTOS       new LOTES row + ENTRADADEMEDICAMENTOS
--   exit      PROC_SAIDADEMEDICAMENTOS       LOTES decreased + SAIDADEMEDICAMENTOS (one per lot drawn)
--   reversal  PROC_EXTORNASAIDAMEDICAMENTOS  LOTES increased + exit flagged CANCELADA 'Y' + SAIDASEXTORNADAS
--   removal   PROC_ENVIALOTETROCA            LOTES row deleted + LOTESEXCLUIDOS (with what it held)
-- Consumables keep no lots: FLUXOMATCONSUMO is their ledger and their stock.
--
-- Every refusal raises ERRO_OPERACAO with a message for the user. A call
-- that raises leaves nothing behind: the engine undoes the statement's own
-- work, so the database is as it was even if the caller commits. The
-- selectable procedures that write do all their writing before they return
-- their first row.
-- Text parameters are declared wide; values longer than the column that
-- keeps them are refused with a message instead of a truncation error.
-- Transactions are read committed and wait on locks: a row another
-- transaction is changing is waited for, and taking it afterwards fails with
-- an update conflict, which the caller rolls back (the dispensing makes its
-- update of a lot again instead, on the version the other left).

CREATE EXCEPTION ERRO_OPERACAO 'Operação recusada pelo banco de dados.';

-- Rows drawn by the dispensing being posted, kept until they are returned.
CREATE GLOBAL TEMPORARY TABLE TMP_SAIDAS (
    ORDEM           INTEGER NOT NULL,
    NOMEMEDICAMENTO VARCHAR(40),
    VARLOTE         VARCHAR(15),
    QUANTSAIDA      NUMERIC(15,3)
) ON COMMIT DELETE ROWS;

-- The repeat-dispensing warning and the patient's history look exits up by
-- patient.
CREATE INDEX IX_SAIDADEMEDICAMENTOS_PAC ON SAIDADEMEDICAMENTOS (PACIENTE, MEDICAMENTO);

-- The exam and consultation pages list a patient's requests.
CREATE INDEX IX_EXAMESECONSULTAS_PAC ON EXAMESECONSULTAS (PACIENTE, CATEGORIA);

-- The exam counts of a period count each kind of exam by date.
CREATE INDEX IX_EXAMESECONSULTAS_TIPO ON EXAMESECONSULTAS (TIPO, DATA);

-- Agreement bookings are read by agreement and period (the agreement reports,
-- the monthly limit) and by patient (the page "Convênio", the repeat warning).
CREATE INDEX IX_PACIENTESCONVENIO_DATA ON PACIENTESCONVENIO (CODIGOCONVENIO, DATA);
CREATE INDEX IX_PACIENTESCONVENIO_PAC ON PACIENTESCONVENIO (PACIENTE);

-- The consultations of a day list a date's requests.
CREATE INDEX IX_EXAMESECONSULTAS_DATA ON EXAMESECONSULTAS (DATA);

-- A consultation's diagnoses are read by its request.
CREATE INDEX IX_CONSULTACID10_NUM ON CONSULTACID10 (NUMEROCONSULTA);

SET TERM ^ ;

/* Stages a medicine for the user's next dispensing on the workstation
   ESTACAO, in its run EXECUCAO (AUXMEDICAMENTOS; a caller that names
   neither stages apart from every workstation). One row always:
   MENSAGEM 1  not enough stock at the site in lots not expired on DATA;
               QUANTMEDICAMENTOS is what there is; nothing staged.
   MENSAGEM 2  staged; the patient was given this medicine, at any site, in
               an exit not reversed less than 30 days before DATA (DATASAIDA,
               the latest such date).
   MENSAGEM 0  staged. */
CREATE PROCEDURE PROC_SELECIONAMEDICAMENTOS (
    UNIDADE     INTEGER,
    USUARIO     INTEGER,
    PACIENTE    VARCHAR(255),
    DATA        DATE,
    MEDICAMENTO INTEGER,
    QUANTIDADE  NUMERIC(15,3),
    ESTACAO     VARCHAR(255) = NULL,
    EXECUCAO    VARCHAR(255) = NULL)
RETURNS (
    MENSAGEM          INTEGER,
    DATASAIDA         DATE,
    QUANTMEDICAMENTOS NUMERIC(15,3))
AS
DECLARE VARIABLE NOMEMED VARCHAR(40);
BEGIN
    IF (QUANTIDADE IS NULL OR QUANTIDADE <= 0) THEN
        EXCEPTION ERRO_OPERACAO 'A quantidade deve ser maior que zero.';
    IF (DATA IS NULL) THEN
        EXCEPTION ERRO_OPERACAO 'Data da saída não informada.';
    IF (USUARIO IS NULL) THEN
        EXCEPTION ERRO_OPERACAO 'Usuário não informado.';
    ESTACAO = COALESCE(ESTACAO, '');
    EXECUCAO = COALESCE(EXECUCAO, '');
    IF (CHAR_LENGTH(ESTACAO) > 32 OR CHAR_LENGTH(EXECUCAO) > 32) THEN
        EXCEPTION ERRO_OPERACAO 'A identificação da estação de trabalho não é válida.';
    IF (NOT EXISTS (SELECT 1 FROM PADRAO P WHERE P.CODIGO = :UNIDADE)) THEN
        EXCEPTION ERRO_OPERACAO 'Unidade não cadastrada.';
    IF (NOT EXISTS (SELECT 1 FROM MEDICAMENTOS M WHERE M.CODIGO = :MEDICAMENTO)) THEN
        EXCEPTION ERRO_OPERACAO 'Medicamento não cadastrado.';
    IF (EXISTS (SELECT 1 FROM AUXMEDICAMENTOS A
                WHERE A.EXECUCAO = :EXECUCAO AND A.USUARIO = :USUARIO AND A.CODIGO = :MEDICAMENTO)) THEN
        EXCEPTION ERRO_OPERACAO 'Este medicamento já foi selecionado.';

    SELECT M.NOME FROM MEDICAMENTOS M WHERE M.CODIGO = :MEDICAMENTO INTO :NOMEMED;

    SELECT CAST(COALESCE(SUM(L.QUANTIDADE), 0) AS NUMERIC(15,3))
    FROM LOTES L
    WHERE L.MEDICAMENTO = :MEDICAMENTO AND L.CODIGOUNIDADE = :UNIDADE
      AND (L.VALIDADE IS NULL OR L.VALIDADE >= :DATA)
    INTO :QUANTMEDICAMENTOS;

    DATASAIDA = NULL;
    IF (QUANTMEDICAMENTOS < QUANTIDADE) THEN
    BEGIN
        MENSAGEM = 1;
        SUSPEND;
        EXIT;
    END

    INSERT INTO AUXMEDICAMENTOS (USUARIO, DATA, CODIGO, NOME, QUANTIDADE, ESTACAO, EXECUCAO)
    VALUES (:USUARIO, :DATA, :MEDICAMENTO, :NOMEMED, :QUANTIDADE, :ESTACAO, :EXECUCAO);

    SELECT MAX(S.DATA) FROM SAIDADEMEDICAMENTOS S
    WHERE S.PACIENTE = :PACIENTE AND S.MEDICAMENTO = :MEDICAMENTO
      AND COALESCE(S.CANCELADA, 'N') <> 'Y'
      AND S.DATA > :DATA - 30 AND S.DATA <= :DATA
    INTO :DATASAIDA;
    MENSAGEM = IIF(DATASAIDA IS NULL, 0, 2);
    SUSPEND;
END^

/* Posts to the patient what the user staged in the run EXECUCAO of a
   workstation, and nothing that another run staged, on this workstation or
   another (a caller that names no run posts what was staged without one).
   Each medicine is drawn from the site's lots not expired on its staged
   date, earliest expiry first, then earliest entry, then lot row; one exit
   row per lot drawn, returned in that order: no row when nothing was
   staged. All or nothing: a medicine short of stock refuses the whole post
   and the staged list stays. */
CREATE PROCEDURE PROC_SAIDADEMEDICAMENTOS (
    PACIENTE       VARCHAR(255),
    CODIGOOPERADOR INTEGER,
    OPERADOR       VARCHAR(255),
    CODIGOUNIDADE  INTEGER,
    UNIDADE        VARCHAR(255),
    EXECUCAO       VARCHAR(255) = NULL)
RETURNS (
    NOMEMEDICAMENTO VARCHAR(40),
    VARLOTE         VARCHAR(15),
    QUANTSAIDA      NUMERIC(15,3))
AS
DECLARE VARIABLE MED INTEGER;
DECLARE VARIABLE NOMEMED VARCHAR(40);
DECLARE VARIABLE PEDIDO NUMERIC(15,3);
DECLARE VARIABLE FALTA NUMERIC(15,3);
DECLARE VARIABLE DISPONIVEL NUMERIC(18,3);
DECLARE VARIABLE DATASAIDA DATE;
DECLARE VARIABLE HORASAIDA TIME;
DECLARE VARIABLE LOTESEQ INTEGER;
DECLARE VARIABLE RETIRADO NUMERIC(15,3);
DECLARE VARIABLE CODLOTE VARCHAR(15);
DECLARE VARIABLE VALLOTE DATE;
DECLARE VARIABLE ENTLOTE DATE;
DECLARE VARIABLE ORDEM INTEGER = 0;
DECLARE VARIABLE CONFLITOS INTEGER;
DECLARE VARIABLE FEITO INTEGER;
DECLARE VARIABLE INICIO TIMESTAMP;
DECLARE VARIABLE ESPERA INTEGER;
BEGIN
    IF (TRIM(COALESCE(PACIENTE, '')) = '') THEN
        EXCEPTION ERRO_OPERACAO 'Paciente não informado.';
    IF (NOT EXISTS (SELECT 1 FROM PACIENTES P WHERE P.CODIGO = :PACIENTE)) THEN
        EXCEPTION ERRO_OPERACAO 'Paciente não cadastrado.';
    IF (CODIGOOPERADOR IS NULL) THEN
        EXCEPTION ERRO_OPERACAO 'Operador não informado.';
    IF (CHAR_LENGTH(OPERADOR) > 40) THEN
        EXCEPTION ERRO_OPERACAO 'O nome do operador passa de 40 caracteres.';
    IF (NOT EXISTS (SELECT 1 FROM PADRAO P WHERE P.CODIGO = :CODIGOUNIDADE)) THEN
        EXCEPTION ERRO_OPERACAO 'Unidade não cadastrada.';
    IF (TRIM(COALESCE(UNIDADE, '')) = '') THEN
        SELECT P.NOME FROM PADRAO P WHERE P.CODIGO = :CODIGOUNIDADE INTO :UNIDADE;
    IF (CHAR_LENGTH(UNIDADE) > 30) THEN
        EXCEPTION ERRO_OPERACAO 'O nome da unidade passa de 30 caracteres.';
    EXECUCAO = COALESCE(EXECUCAO, '');

    HORASAIDA = CURRENT_TIME;
    /* The transaction's lock timeout in seconds: -1 waits for ever, 0 not
       at all. */
    ESPERA = CAST(RDB$GET_CONTEXT('SYSTEM', 'LOCK_TIMEOUT') AS INTEGER);
    DELETE FROM TMP_SAIDAS;

    FOR SELECT A.CODIGO, A.NOME, A.QUANTIDADE, A.DATA
        FROM AUXMEDICAMENTOS A
        WHERE A.EXECUCAO = :EXECUCAO AND A.USUARIO = :CODIGOOPERADOR
        ORDER BY A.NOME, A.CODIGO
        INTO :MED, :NOMEMED, :PEDIDO, :DATASAIDA
    DO
    BEGIN
        /* Taking the staged row first makes a second post of the same list
           wait here and fail. */
        DELETE FROM AUXMEDICAMENTOS A
        WHERE A.EXECUCAO = :EXECUCAO AND A.USUARIO = :CODIGOOPERADOR AND A.CODIGO = :MED;
        IF (ROW_COUNT > 0) THEN
        BEGIN
            IF (DATASAIDA IS NULL) THEN
                DATASAIDA = CURRENT_DATE;

            SELECT COALESCE(SUM(L.QUANTIDADE), 0) FROM LOTES L
            WHERE L.MEDICAMENTO = :MED AND L.CODIGOUNIDADE = :CODIGOUNIDADE
              AND (L.VALIDADE IS NULL OR L.VALIDADE >= :DATASAIDA)
            INTO :DISPONIVEL;
            IF (DISPONIVEL < PEDIDO) THEN
                EXCEPTION ERRO_OPERACAO 'Quantidade insuficiente no estoque de '
                    || TRIM(COALESCE(NOMEMED, CAST(MED AS VARCHAR(11)))) || ': ' || DISPONIVEL || '.';

            FALTA = PEDIDO;
            WHILE (FALTA > 0) DO
            BEGIN
                LOTESEQ = NULL;
                SELECT FIRST 1 L.SEQUENCIAL FROM LOTES L
                WHERE L.MEDICAMENTO = :MED AND L.CODIGOUNIDADE = :CODIGOUNIDADE
                  AND L.QUANTIDADE > 0
                  AND (L.VALIDADE IS NULL OR L.VALIDADE >= :DATASAIDA)
                ORDER BY L.VALIDADE NULLS LAST, L.ENTRADA NULLS LAST, L.SEQUENCIAL
                INTO :LOTESEQ;
                IF (LOTESEQ IS NULL) THEN
                    EXCEPTION ERRO_OPERACAO 'Quantidade insuficiente no estoque de '
                        || TRIM(COALESCE(NOMEMED, CAST(MED AS VARCHAR(11)))) || '.';

                /* Decrease relative to the lot's latest version, never below
                   zero: a lot emptied meanwhile yields nothing and the loop
                   goes on to the next one. A workstation drawing from the
                   same lot at this moment makes the update wait for it and
                   then fail with an update conflict once it has committed;
                   the update is then made again on the version it left, so
                   two dispensings that the stock covers both go through and
                   only a real shortage refuses. Dispensings take their lots
                   in one order (medicines by name, lots by expiry), so they
                   never wait on each other in a circle. A transaction that
                   does not wait, or whose wait ran out its lock timeout
                   (the other still holds the lot), fails as it did. */
                RETIRADO = 0;
                CONFLITOS = 0;
                FEITO = 0;
                WHILE (FEITO = 0) DO
                BEGIN
                    INICIO = CAST('NOW' AS TIMESTAMP);
                    UPDATE LOTES L
                    SET L.QUANTIDADE = L.QUANTIDADE - MINVALUE(L.QUANTIDADE, :FALTA)
                    WHERE L.SEQUENCIAL = :LOTESEQ
                    RETURNING OLD.QUANTIDADE - NEW.QUANTIDADE, NEW.LOTE, NEW.VALIDADE, NEW.ENTRADA
                    INTO :RETIRADO, :CODLOTE, :VALLOTE, :ENTLOTE;
                    FEITO = 1;
                    WHEN GDSCODE deadlock, GDSCODE update_conflict DO
                    BEGIN
                        CONFLITOS = CONFLITOS + 1;
                        IF (ESPERA = 0 OR (ESPERA > 0 AND
                            DATEDIFF(MILLISECOND FROM INICIO TO CAST('NOW' AS TIMESTAMP)) >= ESPERA * 1000 - 1000)) THEN
                            EXCEPTION;
                        IF (CONFLITOS >= 100) THEN
                            EXCEPTION ERRO_OPERACAO 'O estoque de '
                                || TRIM(COALESCE(NOMEMED, CAST(MED AS VARCHAR(11))))
                                || ' está sendo alterado por outra estação. Tente novamente.';
                    END
                END

                IF (RETIRADO > 0) THEN
                BEGIN
                    INSERT INTO SAIDADEMEDICAMENTOS (MEDICAMENTO, DATA, HORA, QUANTIDADE,
                        OPERADOR, LOTE, VALIDADE, ENTRADA, CODIGOUNIDADE, UNIDADE,
                        PACIENTE, CANCELADA, CODIGOOPERADOR, SEQUENCIALLOTE)
                    VALUES (:MED, :DATASAIDA, :HORASAIDA, :RETIRADO,
                        :OPERADOR, :CODLOTE, :VALLOTE, :ENTLOTE, :CODIGOUNIDADE, :UNIDADE,
                        :PACIENTE, 'N', :CODIGOOPERADOR, :LOTESEQ);
                    ORDEM = ORDEM + 1;
                    INSERT INTO TMP_SAIDAS (ORDEM, NOMEMEDICAMENTO, VARLOTE, QUANTSAIDA)
                    VALUES (:ORDEM, :NOMEMED, :CODLOTE, :RETIRADO);
                    FALTA = FALTA - RETIRADO;
                END
            END
        END
    END

    /* Rows are returned only once everything is written. */
    FOR SELECT T.NOMEMEDICAMENTO, T.VARLOTE, T.QUANTSAIDA
        FROM TMP_SAIDAS T ORDER BY T.ORDEM
        INTO :NOMEMEDICAMENTO, :VARLOTE, :QUANTSAIDA
    DO
        SUSPEND;
END^

/* Reverses an exit: the quantity goes back to the lot row it was drawn from
   (recreated from the exit's lot code, expiry, entry date and site if the
   lot was removed meanwhile) and the exit is flagged CANCELADA 'Y'. The
   stored exit is the authority; the exit's values passed by the caller are
   not used. */
CREATE PROCEDURE PROC_EXTORNASAIDAMEDICAMENTOS (
    SEQUENCIALSAIDA INTEGER,
    LOTE            VARCHAR(255),
    MEDICAMENTO     INTEGER,
    QUANTIDADE      DOUBLE PRECISION,
    MOTIVO          VARCHAR(255),
    VALIDADE        DATE,
    ENTRADA         DATE,
    OPERACAO        BIGINT,
    CODIGOUNIDADE   INTEGER,
    UNIDADE         VARCHAR(255))
AS
DECLARE VARIABLE S_LOTESEQ INTEGER;
DECLARE VARIABLE S_LOTE VARCHAR(15);
DECLARE VARIABLE S_MED INTEGER;
DECLARE VARIABLE S_QTD NUMERIC(15,3);
DECLARE VARIABLE S_VAL DATE;
DECLARE VARIABLE S_ENT DATE;
DECLARE VARIABLE S_UNIDADE INTEGER;
DECLARE VARIABLE S_NOMEUNIDADE VARCHAR(30);
DECLARE VARIABLE RESTAURADO INTEGER;
BEGIN
    IF (TRIM(COALESCE(MOTIVO, '')) = '') THEN
        EXCEPTION ERRO_OPERACAO 'É obrigatório informar o motivo do extorno.';
    IF (CHAR_LENGTH(MOTIVO) > 100) THEN
        EXCEPTION ERRO_OPERACAO 'O motivo passa de 100 caracteres.';
    IF (NOT EXISTS (SELECT 1 FROM SAIDADEMEDICAMENTOS S
                    WHERE S.SEQUENCIAL = :SEQUENCIALSAIDA)) THEN
        EXCEPTION ERRO_OPERACAO 'Saída de medicamento não encontrada.';

    /* Flagging the exit takes its row: a concurrent reversal of the same
       exit waits here and then fails. */
    UPDATE SAIDADEMEDICAMENTOS S SET S.CANCELADA = 'Y'
    WHERE S.SEQUENCIAL = :SEQUENCIALSAIDA AND COALESCE(S.CANCELADA, 'N') <> 'Y'
    RETURNING S.SEQUENCIALLOTE, S.LOTE, S.MEDICAMENTO, S.QUANTIDADE, S.VALIDADE,
              S.ENTRADA, S.CODIGOUNIDADE, S.UNIDADE
    INTO :S_LOTESEQ, :S_LOTE, :S_MED, :S_QTD, :S_VAL, :S_ENT, :S_UNIDADE, :S_NOMEUNIDADE;
    IF (ROW_COUNT = 0) THEN
        EXCEPTION ERRO_OPERACAO 'Esta saída já foi extornada.';

    /* An exit written without its lot row (carried over from older data)
       goes back to the lot of the same code, expiry, entry date and site. */
    IF (S_LOTESEQ IS NULL) THEN
        SELECT FIRST 1 L.SEQUENCIAL FROM LOTES L
        WHERE L.MEDICAMENTO = :S_MED
          AND L.CODIGOUNIDADE IS NOT DISTINCT FROM :S_UNIDADE
          AND L.LOTE IS NOT DISTINCT FROM :S_LOTE
          AND L.VALIDADE IS NOT DISTINCT FROM :S_VAL
          AND L.ENTRADA IS NOT DISTINCT FROM :S_ENT
        ORDER BY L.SEQUENCIAL
        INTO :S_LOTESEQ;

    RESTAURADO = 0;
    IF (S_LOTESEQ IS NOT NULL) THEN
    BEGIN
        UPDATE LOTES L SET L.QUANTIDADE = L.QUANTIDADE + :S_QTD
        WHERE L.SEQUENCIAL = :S_LOTESEQ;
        RESTAURADO = ROW_COUNT;
    END
    IF (RESTAURADO = 0) THEN
        INSERT INTO LOTES (SEQUENCIAL, LOTE, MEDICAMENTO, QUANTIDADE, VALIDADE,
                           ENTRADA, CODIGOUNIDADE, UNIDADE)
        VALUES (:S_LOTESEQ, :S_LOTE, :S_MED, :S_QTD, :S_VAL,
                :S_ENT, :S_UNIDADE, :S_NOMEUNIDADE);

    INSERT INTO SAIDASEXTORNADAS (SEQUENCIALSAIDA, LOTE, MEDICAMENTO, QUANTIDADE,
        MOTIVO, VALIDADE, ENTRADA, OPERACAO, CODIGOUNIDADE, UNIDADE, DATA, HORA)
    VALUES (:SEQUENCIALSAIDA, :S_LOTE, :S_MED, :S_QTD,
        :MOTIVO, :S_VAL, :S_ENT, :OPERACAO, :S_UNIDADE, :S_NOMEUNIDADE,
        CURRENT_DATE, CURRENT_TIME);
END^

/* Enters a lot at a site: a new LOTES row and its entry row. A lot without
   a code could not be told from the others on a receipt or in a report. */
CREATE PROCEDURE PROC_ENTRADAMEDICAMENTOS (
    CODIGOLOTE    VARCHAR(255),
    DATAENTRADA   DATE,
    DATAVALIDADE  DATE,
    QUANTIDADE    NUMERIC(15,3),
    MEDICAMENTO   INTEGER,
    OPERADOR      VARCHAR(255),
    CODIGOUNIDADE INTEGER,
    UNIDADE       VARCHAR(255))
AS
DECLARE VARIABLE LOTESEQ INTEGER;
BEGIN
    IF (QUANTIDADE IS NULL OR QUANTIDADE <= 0) THEN
        EXCEPTION ERRO_OPERACAO 'A quantidade deve ser maior que zero.';
    IF (DATAENTRADA IS NULL) THEN
        EXCEPTION ERRO_OPERACAO 'Data da entrada não informada.';
    IF (DATAVALIDADE IS NULL) THEN
        EXCEPTION ERRO_OPERACAO 'Data de validade não informada.';
    IF (TRIM(COALESCE(CODIGOLOTE, '')) = '') THEN
        EXCEPTION ERRO_OPERACAO 'O código do lote não foi informado.';
    IF (CHAR_LENGTH(CODIGOLOTE) > 15) THEN
        EXCEPTION ERRO_OPERACAO 'O código do lote passa de 15 caracteres.';
    IF (CHAR_LENGTH(OPERADOR) > 40) THEN
        EXCEPTION ERRO_OPERACAO 'O nome do operador passa de 40 caracteres.';
    IF (NOT EXISTS (SELECT 1 FROM MEDICAMENTOS M WHERE M.CODIGO = :MEDICAMENTO)) THEN
        EXCEPTION ERRO_OPERACAO 'Medicamento não cadastrado.';
    IF (NOT EXISTS (SELECT 1 FROM PADRAO P WHERE P.CODIGO = :CODIGOUNIDADE)) THEN
        EXCEPTION ERRO_OPERACAO 'Unidade não cadastrada.';
    IF (TRIM(COALESCE(UNIDADE, '')) = '') THEN
        SELECT P.NOME FROM PADRAO P WHERE P.CODIGO = :CODIGOUNIDADE INTO :UNIDADE;
    IF (CHAR_LENGTH(UNIDADE) > 30) THEN
        EXCEPTION ERRO_OPERACAO 'O nome da unidade passa de 30 caracteres.';

    INSERT INTO LOTES (LOTE, MEDICAMENTO, QUANTIDADE, VALIDADE, ENTRADA,
                       CODIGOUNIDADE, UNIDADE)
    VALUES (:CODIGOLOTE, :MEDICAMENTO, :QUANTIDADE, :DATAVALIDADE, :DATAENTRADA,
            :CODIGOUNIDADE, :UNIDADE)
    RETURNING SEQUENCIAL INTO :LOTESEQ;

    INSERT INTO ENTRADADEMEDICAMENTOS (MEDICAMENTO, QUANTIDADE, DATA, CODIGOUNIDADE,
        LOTE, VALIDADE, OPERADOR, UNIDADE, SEQUENCIALLOTE)
    VALUES (:MEDICAMENTO, :QUANTIDADE, :DATAENTRADA, :CODIGOUNIDADE,
        :CODIGOLOTE, :DATAVALIDADE, :OPERADOR, :UNIDADE, :LOTESEQ);
END^

/* Takes a lot out of stock: records what the lot holds at this moment, with
   the reason, and deletes the lot row. The lot's own medicine, site and
   quantity are recorded, whatever the caller passed for them. */
CREATE PROCEDURE PROC_ENVIALOTETROCA (
    SEQUENCIAL    BIGINT,
    VALIDADE      DATE,
    MEDICAMENTO   INTEGER,
    LOTE          VARCHAR(255),
    QUANTIDADE    DOUBLE PRECISION,
    MOTIVO        VARCHAR(255),
    OPERADOR      VARCHAR(255),
    CODIGOUNIDADE INTEGER,
    UNIDADE       VARCHAR(255))
AS
DECLARE VARIABLE L_LOTE VARCHAR(15);
DECLARE VARIABLE L_MED INTEGER;
DECLARE VARIABLE L_QTD NUMERIC(15,3);
DECLARE VARIABLE L_VAL DATE;
DECLARE VARIABLE L_ENT DATE;
DECLARE VARIABLE L_UNIDADE INTEGER;
DECLARE VARIABLE L_NOMEUNIDADE VARCHAR(30);
BEGIN
    IF (TRIM(COALESCE(MOTIVO, '')) = '') THEN
        EXCEPTION ERRO_OPERACAO 'É obrigatório informar o motivo da exclusão do lote.';
    IF (CHAR_LENGTH(MOTIVO) > 100) THEN
        EXCEPTION ERRO_OPERACAO 'O motivo passa de 100 caracteres.';
    IF (CHAR_LENGTH(OPERADOR) > 40) THEN
        EXCEPTION ERRO_OPERACAO 'O nome do operador passa de 40 caracteres.';

    /* Deleting takes the lot's latest version: a dispensing drawing from it
       at the same time makes this wait and fail, never lose a quantity. */
    DELETE FROM LOTES L WHERE L.SEQUENCIAL = :SEQUENCIAL
    RETURNING L.LOTE, L.MEDICAMENTO, L.QUANTIDADE, L.VALIDADE, L.ENTRADA,
              L.CODIGOUNIDADE, L.UNIDADE
    INTO :L_LOTE, :L_MED, :L_QTD, :L_VAL, :L_ENT, :L_UNIDADE, :L_NOMEUNIDADE;
    IF (ROW_COUNT = 0) THEN
        EXCEPTION ERRO_OPERACAO 'Lote não encontrado.';

    INSERT INTO LOTESEXCLUIDOS (SEQUENCIALLOTE, VALIDADE, MEDICAMENTO, LOTE,
        QUANTIDADE, MOTIVO, OPERADOR, CODIGOUNIDADE, UNIDADE, ENTRADA, DATA, HORA)
    VALUES (:SEQUENCIAL, :L_VAL, :L_MED, :L_LOTE,
        COALESCE(:L_QTD, 0), :MOTIVO, :OPERADOR, :L_UNIDADE, :L_NOMEUNIDADE, :L_ENT,
        CURRENT_DATE, CURRENT_TIME);
END^

/* Consumables entry at a site. */
CREATE PROCEDURE PROC_ENTMATCONSUMO (
    CODIGO        INTEGER,
    QUANTIDADE    NUMERIC(15,3),
    DATA          DATE,
    NOTAFISCAL    INTEGER,
    OPERADOR      VARCHAR(255),
    CODIGOUNIDADE INTEGER,
    UNIDADE       VARCHAR(255))
AS
BEGIN
    IF (QUANTIDADE IS NULL OR QUANTIDADE <= 0) THEN
        EXCEPTION ERRO_OPERACAO 'A quantidade deve ser maior que zero.';
    IF (DATA IS NULL) THEN
        EXCEPTION ERRO_OPERACAO 'Data da entrada não informada.';
    IF (CHAR_LENGTH(OPERADOR) > 40) THEN
        EXCEPTION ERRO_OPERACAO 'O nome do operador passa de 40 caracteres.';
    IF (NOT EXISTS (SELECT 1 FROM MATERIALDECONSUMO M WHERE M.CODIGO = :CODIGO)) THEN
        EXCEPTION ERRO_OPERACAO 'Material de consumo não cadastrado.';
    IF (NOT EXISTS (SELECT 1 FROM PADRAO P WHERE P.CODIGO = :CODIGOUNIDADE)) THEN
        EXCEPTION ERRO_OPERACAO 'Unidade não cadastrada.';
    IF (TRIM(COALESCE(UNIDADE, '')) = '') THEN
        SELECT P.NOME FROM PADRAO P WHERE P.CODIGO = :CODIGOUNIDADE INTO :UNIDADE;
    IF (CHAR_LENGTH(UNIDADE) > 30) THEN
        EXCEPTION ERRO_OPERACAO 'O nome da unidade passa de 30 caracteres.';

    INSERT INTO FLUXOMATCONSUMO (MATERIAL, DATA, HORA, NOTAFISCAL, ENTRADA, SAIDA,
                                 OPERADOR, UNIDADE, CODIGOUNIDADE)
    VALUES (:CODIGO, :DATA, CURRENT_TIME, :NOTAFISCAL, :QUANTIDADE, 0,
            :OPERADOR, :UNIDADE, :CODIGOUNIDADE);
END^

/* Consumables requisition (exit) at a site, today. The material's row is
   locked while the site's stock is checked, so two requisitions of the same
   material cannot both take the last units. */
CREATE PROCEDURE PROC_REQUISICAO (
    CODIGO        INTEGER,
    QUANTIDADE    NUMERIC(15,3),
    OPERADOR      VARCHAR(255),
    CODIGOUNIDADE INTEGER,
    UNIDADE       VARCHAR(255))
AS
DECLARE VARIABLE TRAVA INTEGER;
DECLARE VARIABLE ESTOQUE NUMERIC(18,3);
BEGIN
    IF (QUANTIDADE IS NULL OR QUANTIDADE <= 0) THEN
        EXCEPTION ERRO_OPERACAO 'A quantidade deve ser maior que zero.';
    IF (CHAR_LENGTH(OPERADOR) > 40) THEN
        EXCEPTION ERRO_OPERACAO 'O nome do operador passa de 40 caracteres.';
    IF (NOT EXISTS (SELECT 1 FROM PADRAO P WHERE P.CODIGO = :CODIGOUNIDADE)) THEN
        EXCEPTION ERRO_OPERACAO 'Unidade não cadastrada.';
    IF (TRIM(COALESCE(UNIDADE, '')) = '') THEN
        SELECT P.NOME FROM PADRAO P WHERE P.CODIGO = :CODIGOUNIDADE INTO :UNIDADE;
    IF (CHAR_LENGTH(UNIDADE) > 30) THEN
        EXCEPTION ERRO_OPERACAO 'O nome da unidade passa de 30 caracteres.';

    TRAVA = NULL;
    SELECT M.CODIGO FROM MATERIALDECONSUMO M WHERE M.CODIGO = :CODIGO
    WITH LOCK INTO :TRAVA;
    IF (TRAVA IS NULL) THEN
        EXCEPTION ERRO_OPERACAO 'Material de consumo não cadastrado.';

    SELECT COALESCE(SUM(COALESCE(F.ENTRADA, 0) - COALESCE(F.SAIDA, 0)), 0)
    FROM FLUXOMATCONSUMO F
    WHERE F.MATERIAL = :CODIGO AND F.CODIGOUNIDADE = :CODIGOUNIDADE
    INTO :ESTOQUE;
    IF (QUANTIDADE > ESTOQUE) THEN
        EXCEPTION ERRO_OPERACAO 'Quantidade excede o estoque!!!';

    INSERT INTO FLUXOMATCONSUMO (MATERIAL, DATA, HORA, NOTAFISCAL, ENTRADA, SAIDA,
                                 OPERADOR, UNIDADE, CODIGOUNIDADE)
    VALUES (:CODIGO, CURRENT_DATE, CURRENT_TIME, NULL, 0, :QUANTIDADE,
            :OPERADOR, :UNIDADE, :CODIGOUNIDADE);
END^

/* Recomputes ESTOQUEATUAL of every material: its stock at CODIGOUNIDADE
   when SELETIVO is 'S', its stock over all sites otherwise. */
CREATE PROCEDURE SOMAMATCONSUMO (
    SELETIVO      VARCHAR(255),
    CODIGOUNIDADE INTEGER)
AS
BEGIN
    IF (SELETIVO = 'S') THEN
    BEGIN
        IF (CODIGOUNIDADE IS NULL) THEN
            EXCEPTION ERRO_OPERACAO 'Unidade não informada.';
        UPDATE MATERIALDECONSUMO M
        SET M.ESTOQUEATUAL = COALESCE((SELECT SUM(COALESCE(F.ENTRADA, 0) - COALESCE(F.SAIDA, 0))
                                       FROM FLUXOMATCONSUMO F
                                       WHERE F.MATERIAL = M.CODIGO
                                         AND F.CODIGOUNIDADE = :CODIGOUNIDADE), 0);
    END
    ELSE
        UPDATE MATERIALDECONSUMO M
        SET M.ESTOQUEATUAL = COALESCE((SELECT SUM(COALESCE(F.ENTRADA, 0) - COALESCE(F.SAIDA, 0))
                                       FROM FLUXOMATCONSUMO F
                                       WHERE F.MATERIAL = M.CODIGO), 0);
END^

/* Rewrites the minimum and ideal stock of every medicine from its
   consumption: the exits not reversed dated DATA or later, at all sites.
   ideal = consumption * FATOR * (1 + MARGEM / 100), minimum = ideal *
   PORCENTAGEM / 100, both rounded to three decimals; a medicine without
   consumption gets IDEALZERADO and MINIMOZERADO. */
CREATE PROCEDURE PROC_AJUSTAESTOQUE (
    DATA         DATE,
    IDEALZERADO  DOUBLE PRECISION,
    MINIMOZERADO DOUBLE PRECISION,
    MARGEM       DOUBLE PRECISION,
    FATOR        DOUBLE PRECISION,
    PORCENTAGEM  DOUBLE PRECISION)
AS
DECLARE VARIABLE MED INTEGER;
DECLARE VARIABLE CONSUMO NUMERIC(18,3);
DECLARE VARIABLE IDEAL DOUBLE PRECISION;
DECLARE VARIABLE MINIMO DOUBLE PRECISION;
BEGIN
    IF (DATA IS NULL) THEN
        EXCEPTION ERRO_OPERACAO 'Data inicial do consumo não informada.';
    IF (FATOR IS NULL OR FATOR <= 0) THEN
        EXCEPTION ERRO_OPERACAO 'O fator de consumo deve ser maior que zero.';
    IF (MARGEM IS NULL OR MARGEM < 0) THEN
        EXCEPTION ERRO_OPERACAO 'A margem não pode ser negativa.';
    IF (PORCENTAGEM IS NULL OR PORCENTAGEM < 0) THEN
        EXCEPTION ERRO_OPERACAO 'A porcentagem do estoque mínimo não pode ser negativa.';
    IF (IDEALZERADO IS NULL OR IDEALZERADO < 0 OR IDEALZERADO > 999999999999.999) THEN
        EXCEPTION ERRO_OPERACAO 'Estoque ideal padrão inválido.';
    IF (MINIMOZERADO IS NULL OR MINIMOZERADO < 0 OR MINIMOZERADO > 999999999999.999) THEN
        EXCEPTION ERRO_OPERACAO 'Estoque mínimo padrão inválido.';

    FOR SELECT M.CODIGO,
               (SELECT SUM(S.QUANTIDADE) FROM SAIDADEMEDICAMENTOS S
                WHERE S.MEDICAMENTO = M.CODIGO AND S.DATA >= :DATA
                  AND COALESCE(S.CANCELADA, 'N') <> 'Y')
        FROM MEDICAMENTOS M
        INTO :MED, :CONSUMO
    DO
    BEGIN
        IF (COALESCE(CONSUMO, 0) <= 0) THEN
        BEGIN
            IDEAL = ROUND(IDEALZERADO, 3);
            MINIMO = ROUND(MINIMOZERADO, 3);
        END
        ELSE
        BEGIN
            IDEAL = ROUND(CONSUMO * FATOR * (1 + MARGEM / 100), 3);
            MINIMO = ROUND(IDEAL * PORCENTAGEM / 100, 3);
        END
        IF (IDEAL > 999999999999.999 OR MINIMO > 999999999999.999) THEN
            EXCEPTION ERRO_OPERACAO 'O estoque calculado para o medicamento ' || MED
                || ' é grande demais.';
        UPDATE MEDICAMENTOS M
        SET M.ESTOQUEIDEAL = CAST(:IDEAL AS NUMERIC(15,3)),
            M.ESTOQUEMINIMO = CAST(:MINIMO AS NUMERIC(15,3))
        WHERE M.CODIGO = :MED;
    END
END^

/* Stock of each medicine over a period, at one site or (CODIGOUNIDADE 0) at
   every site: ESTOQUEFINAL = ESTOQUEINICIAL + ENTRADA - SAIDA - EXCLUSAO.
   SAIDA is what was handed to patients (reversed exits count nowhere);
   EXCLUSAO what removed lots held on the day they were removed, apart from
   the exits as in every report of the pharmacy. ESTOQUEFINAL up to today
   equals what the lots hold.
   Each ledger is read once, its rows summed per medicine in medicine order,
   and the three sums are merged with the medicines as these are listed.
   The ledgers are read in storage order and sorted (the "+ 0" keeps the
   engine off the medicine index, whose walk fetches the rows one by one in
   no order); rows after the period count nowhere and are not sorted. */
CREATE PROCEDURE PROC_CALCULAESTOQUE (
    DATAINICIAL   DATE,
    DATAFINAL     DATE,
    CODIGOUNIDADE INTEGER)
RETURNS (
    CODIGO         INTEGER,
    NOME           VARCHAR(40),
    ESTOQUEINICIAL NUMERIC(15,3),
    ENTRADA        NUMERIC(15,3),
    SAIDA          NUMERIC(15,3),
    ESTOQUEFINAL   NUMERIC(15,3),
    EXCLUSAO       NUMERIC(15,3))
AS
DECLARE VARIABLE MED_E INTEGER;
DECLARE VARIABLE MED_S INTEGER;
DECLARE VARIABLE MED_X INTEGER;
DECLARE VARIABLE ANTES_E NUMERIC(18,3);
DECLARE VARIABLE ANTES_S NUMERIC(18,3);
DECLARE VARIABLE ANTES_X NUMERIC(18,3);
DECLARE VARIABLE NO_E NUMERIC(18,3);
DECLARE VARIABLE NO_S NUMERIC(18,3);
DECLARE VARIABLE NO_X NUMERIC(18,3);
DECLARE VARIABLE ENTRADAS CURSOR FOR (
    SELECT E.MEDICAMENTO + 0 AS MEDICAMENTO,
           COALESCE(SUM(IIF(E.DATA < :DATAINICIAL, E.QUANTIDADE, 0)), 0) AS ANTES,
           COALESCE(SUM(IIF(E.DATA BETWEEN :DATAINICIAL AND :DATAFINAL, E.QUANTIDADE, 0)), 0) AS NO_PERIODO
    FROM ENTRADADEMEDICAMENTOS E
    WHERE E.MEDICAMENTO IS NOT NULL
      AND (E.DATA < :DATAINICIAL OR E.DATA <= :DATAFINAL)
      AND (:CODIGOUNIDADE = 0 OR E.CODIGOUNIDADE = :CODIGOUNIDADE)
    GROUP BY 1
    ORDER BY 1);
DECLARE VARIABLE SAIDAS CURSOR FOR (
    SELECT S.MEDICAMENTO + 0 AS MEDICAMENTO,
           COALESCE(SUM(IIF(S.DATA < :DATAINICIAL, S.QUANTIDADE, 0)), 0) AS ANTES,
           COALESCE(SUM(IIF(S.DATA BETWEEN :DATAINICIAL AND :DATAFINAL, S.QUANTIDADE, 0)), 0) AS NO_PERIODO
    FROM SAIDADEMEDICAMENTOS S
    WHERE S.MEDICAMENTO IS NOT NULL
      AND (S.DATA < :DATAINICIAL OR S.DATA <= :DATAFINAL)
      AND (:CODIGOUNIDADE = 0 OR S.CODIGOUNIDADE = :CODIGOUNIDADE)
      AND COALESCE(S.CANCELADA, 'N') <> 'Y'
    GROUP BY 1
    ORDER BY 1);
DECLARE VARIABLE EXCLUSOES CURSOR FOR (
    SELECT X.MEDICAMENTO + 0 AS MEDICAMENTO,
           COALESCE(SUM(IIF(X.DATA < :DATAINICIAL, X.QUANTIDADE, 0)), 0) AS ANTES,
           COALESCE(SUM(IIF(X.DATA BETWEEN :DATAINICIAL AND :DATAFINAL, X.QUANTIDADE, 0)), 0) AS NO_PERIODO
    FROM LOTESEXCLUIDOS X
    WHERE X.MEDICAMENTO IS NOT NULL
      AND (X.DATA < :DATAINICIAL OR X.DATA <= :DATAFINAL)
      AND (:CODIGOUNIDADE = 0 OR X.CODIGOUNIDADE = :CODIGOUNIDADE)
    GROUP BY 1
    ORDER BY 1);
BEGIN
    IF (DATAINICIAL IS NULL OR DATAFINAL IS NULL) THEN
        EXCEPTION ERRO_OPERACAO 'Período não informado.';
    IF (CODIGOUNIDADE IS NULL) THEN
        EXCEPTION ERRO_OPERACAO 'Unidade não informada.';

    -- Each cursor holds the sums of its next medicine; NULL once it is done.
    OPEN ENTRADAS;
    FETCH ENTRADAS INTO :MED_E, :ANTES_E, :NO_E;
    IF (ROW_COUNT = 0) THEN MED_E = NULL;
    OPEN SAIDAS;
    FETCH SAIDAS INTO :MED_S, :ANTES_S, :NO_S;
    IF (ROW_COUNT = 0) THEN MED_S = NULL;
    OPEN EXCLUSOES;
    FETCH EXCLUSOES INTO :MED_X, :ANTES_X, :NO_X;
    IF (ROW_COUNT = 0) THEN MED_X = NULL;

    FOR SELECT M.CODIGO, M.NOME FROM MEDICAMENTOS M ORDER BY M.CODIGO
        INTO :CODIGO, :NOME
    DO
    BEGIN
        -- Sums of codes below this one belong to no medicine listed.
        WHILE (MED_E < CODIGO) DO
        BEGIN
            FETCH ENTRADAS INTO :MED_E, :ANTES_E, :NO_E;
            IF (ROW_COUNT = 0) THEN MED_E = NULL;
        END
        WHILE (MED_S < CODIGO) DO
        BEGIN
            FETCH SAIDAS INTO :MED_S, :ANTES_S, :NO_S;
            IF (ROW_COUNT = 0) THEN MED_S = NULL;
        END
        WHILE (MED_X < CODIGO) DO
        BEGIN
            FETCH EXCLUSOES INTO :MED_X, :ANTES_X, :NO_X;
            IF (ROW_COUNT = 0) THEN MED_X = NULL;
        END

        ESTOQUEINICIAL = IIF(MED_E = CODIGO, ANTES_E, 0) - IIF(MED_S = CODIGO, ANTES_S, 0)
                       - IIF(MED_X = CODIGO, ANTES_X, 0);
        ENTRADA = IIF(MED_E = CODIGO, NO_E, 0);
        SAIDA = IIF(MED_S = CODIGO, NO_S, 0);
        EXCLUSAO = IIF(MED_X = CODIGO, NO_X, 0);
        ESTOQUEFINAL = ESTOQUEINICIAL + ENTRADA - SAIDA - EXCLUSAO;
        SUSPEND;
    END

    CLOSE ENTRADAS;
    CLOSE SAIDAS;
    CLOSE EXCLUSOES;
END^

/* Number of exam requests (CATEGORIA 'E') of each kind whose date lies in
   the period, both ends included: five rows, kinds 1 to 5. */
CREATE PROCEDURE PROC_CONTABILIZAEXAMES (
    DATAINICIAL DATE,
    DATAFINAL   DATE)
RETURNS (
    CODIGO     INTEGER,
    EXAME      VARCHAR(30),
    QUANTIDADE INTEGER)
AS
BEGIN
    IF (DATAINICIAL IS NULL OR DATAFINAL IS NULL) THEN
        EXCEPTION ERRO_OPERACAO 'Período não informado.';
    CODIGO = 1;
    WHILE (CODIGO <= 5) DO
    BEGIN
        EXAME = DECODE(CODIGO, 1, 'Urina', 2, 'Hemograma', 3, 'Bioquímica',
                               4, 'Microbiologia', 5, 'Parasitológico');
        SELECT COUNT(*) FROM EXAMESECONSULTAS E
        WHERE E.CATEGORIA = 'E' AND E.TIPO = :CODIGO
          AND E.DATA BETWEEN :DATAINICIAL AND :DATAFINAL
        INTO :QUANTIDADE;
        SUSPEND;
        CODIGO = CODIGO + 1;
    END
END^

/* Builds the user's trip board of DATA: all of the user's rows are replaced
   by the one-off trips of DATA (TABELA 1) and the weekly trips of weekday DIA
   whose period holds DATA (TABELA 2; an empty start or end leaves that side
   open). SEQUENCIAL is the trip's own key. Other users' boards are not
   touched. */
CREATE PROCEDURE PROC_AUXAGENDAMENTO (
    USUARIO INTEGER,
    DATA    DATE,
    DIA     INTEGER)
AS
BEGIN
    IF (USUARIO IS NULL) THEN
        EXCEPTION ERRO_OPERACAO 'Usuário não informado.';
    IF (DATA IS NULL) THEN
        EXCEPTION ERRO_OPERACAO 'Data não informada.';
    IF (DIA IS NULL OR DIA < 1 OR DIA > 7) THEN
        EXCEPTION ERRO_OPERACAO 'Dia da semana inválido.';

    DELETE FROM AUXAGENDAMENTO X WHERE X.USUARIO = :USUARIO;

    INSERT INTO AUXAGENDAMENTO (USUARIO, TABELA, SEQUENCIAL, DATA, HORA, PACIENTE,
                                DESTINO, CARRO, HORACONSULTA)
    SELECT :USUARIO, 1, A.SEQUENCIAL, A.DATA, A.HORA, A.PACIENTE,
           A.DESTINO, A.CARRO, A.HORACONSULTA
    FROM AGENDAMENTO A
    WHERE A.DATA = :DATA;

    INSERT INTO AUXAGENDAMENTO (USUARIO, TABELA, SEQUENCIAL, DATA, HORA, PACIENTE,
                                DESTINO, CARRO, HORACONSULTA)
    SELECT :USUARIO, 2, W.SEQUENCIAL, :DATA, W.HORA, W.PACIENTE,
           W.DESTINO, W.CARRO, W.HORACONSULTA
    FROM AGENDAMENTOSEMANAL W
    WHERE W.DIA = :DIA
      AND (W.INICIO IS NULL OR W.INICIO <= :DATA)
      AND (W.FINAL IS NULL OR W.FINAL >= :DATA);
END^

/* A car chosen on a board goes back to the trip the row came from, so that
   the next build of any board shows it. */
CREATE TRIGGER AUXAGENDAMENTO_AU FOR AUXAGENDAMENTO
ACTIVE AFTER UPDATE POSITION 0
AS
BEGIN
    IF (NEW.CARRO IS DISTINCT FROM OLD.CARRO) THEN
    BEGIN
        IF (NEW.TABELA = 1) THEN
            UPDATE AGENDAMENTO A SET A.CARRO = NEW.CARRO
            WHERE A.SEQUENCIAL = NEW.SEQUENCIAL;
        ELSE IF (NEW.TABELA = 2) THEN
            UPDATE AGENDAMENTOSEMANAL W SET W.CARRO = NEW.CARRO
            WHERE W.SEQUENCIAL = NEW.SEQUENCIAL;
    END
END^

/* One row per passenger trip of the period: the one-off trips dated in it,
   then, day by day, the weekly trips valid on that day, with that date. */
CREATE PROCEDURE PROC_RELAGENDAMENTOSEMANAL (
    DATAINICIAL DATE,
    DATAFINAL   DATE)
RETURNS (
    DATA  DATE,
    HORA  TIME,
    SETOR INTEGER)
AS
DECLARE VARIABLE DIAATUAL DATE;
DECLARE VARIABLE ULTIMO DATE;
DECLARE VARIABLE SEMANAIS INTEGER;
DECLARE VARIABLE COMINICIO INTEGER;
DECLARE VARIABLE COMFINAL INTEGER;
DECLARE VARIABLE PRIMEIROINICIO DATE;
DECLARE VARIABLE ULTIMOFINAL DATE;
BEGIN
    IF (DATAINICIAL IS NULL OR DATAFINAL IS NULL) THEN
        EXCEPTION ERRO_OPERACAO 'Período não informado.';

    FOR SELECT A.DATA, A.HORA, A.SETOR FROM AGENDAMENTO A
        WHERE A.DATA BETWEEN :DATAINICIAL AND :DATAFINAL
        ORDER BY A.DATA, A.HORA, A.SEQUENCIAL
        INTO :DATA, :HORA, :SETOR
    DO
        SUSPEND;

    /* The days walked are limited to those some weekly trip can hold. */
    SELECT COUNT(*), COUNT(W.INICIO), COUNT(W.FINAL), MIN(W.INICIO), MAX(W.FINAL)
    FROM AGENDAMENTOSEMANAL W
    INTO :SEMANAIS, :COMINICIO, :COMFINAL, :PRIMEIROINICIO, :ULTIMOFINAL;
    IF (SEMANAIS = 0) THEN
        EXIT;
    DIAATUAL = DATAINICIAL;
    IF (COMINICIO = SEMANAIS AND PRIMEIROINICIO > DIAATUAL) THEN
        DIAATUAL = PRIMEIROINICIO;
    ULTIMO = DATAFINAL;
    IF (COMFINAL = SEMANAIS AND ULTIMOFINAL < ULTIMO) THEN
        ULTIMO = ULTIMOFINAL;

    WHILE (DIAATUAL <= ULTIMO) DO
    BEGIN
        DATA = DIAATUAL;
        FOR SELECT W.HORA, W.SETOR FROM AGENDAMENTOSEMANAL W
            WHERE W.DIA = EXTRACT(WEEKDAY FROM :DIAATUAL) + 1
              AND (W.INICIO IS NULL OR W.INICIO <= :DIAATUAL)
              AND (W.FINAL IS NULL OR W.FINAL >= :DIAATUAL)
            ORDER BY W.HORA, W.SEQUENCIAL
            INTO :HORA, :SETOR
        DO
            SUSPEND;
        DIAATUAL = DIAATUAL + 1;
    END
END^

/* Totals of the period's passenger trips: PESSOAS the trips (rows of
   PROC_RELAGENDAMENTOSEMANAL), VIAGENS the distinct date, time and place,
   LOCAIS the distinct referral places that exist, CIDADES their distinct
   towns. */
CREATE PROCEDURE PROC_CONTABILIZAAGENDAMENTOS (
    DATAINICIAL DATE,
    DATAFINAL   DATE)
RETURNS (
    VIAGENS INTEGER,
    PESSOAS INTEGER,
    LOCAIS  INTEGER,
    CIDADES INTEGER)
AS
BEGIN
    IF (DATAINICIAL IS NULL OR DATAFINAL IS NULL) THEN
        EXCEPTION ERRO_OPERACAO 'Período não informado.';

    SELECT COUNT(*) FROM PROC_RELAGENDAMENTOSEMANAL(:DATAINICIAL, :DATAFINAL)
    INTO :PESSOAS;

    SELECT COUNT(*) FROM (SELECT DISTINCT R.DATA, R.HORA, R.SETOR
                          FROM PROC_RELAGENDAMENTOSEMANAL(:DATAINICIAL, :DATAFINAL) R)
    INTO :VIAGENS;

    SELECT COUNT(DISTINCT R.SETOR), COUNT(DISTINCT NULLIF(UPPER(TRIM(L.CIDADE)), ''))
    FROM PROC_RELAGENDAMENTOSEMANAL(:DATAINICIAL, :DATAFINAL) R
    JOIN LOCAISENCAMINHAMENTOS L ON L.CODIGO = R.SETOR
    INTO :LOCAIS, :CIDADES;

    SUSPEND;
END^

/* An establishment with notifications or inspection reports, and a vehicle
   with trips, stay: their foreign keys refuse the delete, and these triggers
   say so first, in words the user reads. They also guard a database carried
   over with rows that point nowhere, where the keys could not be added. */
CREATE TRIGGER VISACADASTRAMENTO_BD FOR VISACADASTRAMENTO
ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
    IF (EXISTS (SELECT 1 FROM VISANOTIFICACOES WHERE ESTABELECIMENTO = OLD.CODIGO)
        OR EXISTS (SELECT 1 FROM VISALAUDOINSPECAO WHERE ESTABELECIMENTO = OLD.CODIGO)) THEN
        EXCEPTION ERRO_OPERACAO 'Este estabelecimento tem notificações ou laudos de inspeção e não pode ser excluído.';
END^

CREATE TRIGGER VEICULOS_BD FOR VEICULOS
ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
    IF (EXISTS (SELECT 1 FROM SAIDAVEICULOS WHERE VEICULO = OLD.CODIGO)) THEN
        EXCEPTION ERRO_OPERACAO 'Este veículo tem viagens no histórico e não pode ser excluído.';
END^

/* Someone must be able to open the staff register: the last member with the
   right to it (ADMINISTRADOR other than 'N', as the main window reads it) is
   neither deleted nor stripped of it, whoever asks. The other administrator
   found is locked, so that two workstations taking away the last two at once
   cannot both succeed. */
CREATE TRIGGER FUNCIONARIOS_ADMINISTRADOR FOR FUNCIONARIOS
ACTIVE BEFORE UPDATE OR DELETE POSITION 1
AS
DECLARE VARIABLE OUTRO INTEGER;
BEGIN
    IF (OLD.ADMINISTRADOR IS NOT DISTINCT FROM 'N') THEN
        EXIT;
    IF (UPDATING) THEN
    BEGIN
        IF (NEW.ADMINISTRADOR IS DISTINCT FROM 'N') THEN
            EXIT;
    END
    OUTRO = NULL;
    SELECT FIRST 1 CODIGO FROM FUNCIONARIOS
    WHERE CODIGO <> OLD.CODIGO AND ADMINISTRADOR IS DISTINCT FROM 'N'
    WITH LOCK
    INTO :OUTRO;
    IF (OUTRO IS NOT NULL) THEN
        EXIT;
    IF (DELETING) THEN
        EXCEPTION ERRO_OPERACAO 'Este funcionário é o último com acesso ao cadastro de funcionários (Administrador) e não pode ser excluído. Marque Administrador em outro funcionário antes de excluí-lo.';
    EXCEPTION ERRO_OPERACAO 'Este funcionário é o último com acesso ao cadastro de funcionários e não pode deixar de ser Administrador. Marque Administrador em outro funcionário antes.';
END^

SET TERM ; ^
