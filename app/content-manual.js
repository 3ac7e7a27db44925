'use strict';
// The course book: one chapter per module of the transaction catalog, an overview, the
// integration guide, users and roles, and three chapters that the application fills itself
// (glossary, exercises) or that describe the product (about). One plain global constant, loaded
// after markup.js and content-ui.js and before content-learn.js.
//
// A chapter's id is its route ("#/learn/" plus the id) and the key of its quiz. The bodies are
// markup, written with html`…`, in a small fixed vocabulary (p, b, h3, ul, ol, li, table, tr, th,
// td and span class "mono"), and are shown as they are. Each h3 opens a section: the tutor cuts the chapters
// at those headings into the documents it searches, so a section should say one thing whole.
// The Italian and English bodies keep the same sections in the same order. Whatever a body says
// about "Zelbo" describes this program's own accounts, codes and rules: change it with them.

const MANUAL = [
  {
    id: 'overview',
    icon: '🧭',
    t: { it: 'S/4HANA: panoramica', en: 'S/4HANA overview' },
    sub: {
      it: 'Architettura, Fiori, organizzazione, dati anagrafici',
      en: 'Architecture, Fiori, organization, master data',
    },
    tx: ['F.01', 'BP', 'MM01'],
    body: {
      it: html`<p>SAP S/4HANA è la suite ERP di SAP costruita sul database in-memory SAP HANA. Rispetto a ECC ha un modello dati più semplice: contabilità generale (FI) e controlling (CO) confluiscono nel <b>giornale universale</b> (tabella <span class="mono">ACDOCA</span>), gli aggregati e gli indici sono spariti e l'interfaccia è Fiori, basata sui ruoli. Questo laboratorio riproduce i concetti, gli oggetti e i nomi di transazioni e tabelle, non il software di SAP.</p>
<h3>Modelli di deployment</h3>
<p><b>On-premise</b> e <b>Cloud Private Edition</b> offrono l'intera estensione funzionale, con configurazione libera (SPRO) e sviluppi propri; la Private Edition è gestita da SAP in cloud. La <b>Cloud Public Edition</b> è un SaaS multi-tenant con aggiornamenti trimestrali, configurazione guidata e solo estensioni rilasciate.</p>
<h3>Clean core</h3>
<p>Clean core significa estendere il sistema senza modificare il codice standard: estensioni key user (campi e logiche personalizzate), <b>ABAP Cloud</b> con sole API rilasciate, ed estensioni side-by-side su SAP BTP che chiamano API pubbliche. In Zelbo puoi esercitarti proprio così, con le API OData e SOAP simulate (capitolo Integrazioni).</p>
<h3>Navigazione</h3>
<p>Il launchpad Fiori è organizzato in <b>spazi</b>, <b>pagine</b> e <b>tile</b>: ogni ruolo business vede le sue app. Nel campo comandi si digita il codice transazione, anche nella forma classica <span class="mono">/nFB50</span>. Il tema «SAP GUI classico» simula il menu Easy Access di ECC, con l'albero dei moduli.</p>
<h3>Struttura organizzativa</h3>
<table><tr><th>Oggetto</th><th>Significato</th><th>In Zelbo</th></tr>
<tr><td>Client</td><td>Unità indipendente con dati propri</td><td>100 (demo) più i client creati con la procedura guidata</td></tr>
<tr><td>Società (company code)</td><td>Entità legale con bilancio proprio</td><td>1010 (EUR) e 1710 (USD)</td></tr>
<tr><td>Area di controlling</td><td>Ambito della contabilità analitica</td><td>A000</td></tr>
<tr><td>Divisione (plant)</td><td>Stabilimento o magazzino fisico</td><td>1010 e 1710</td></tr>
<tr><td>Magazzino (storage location)</td><td>Ubicazione dello stock nella divisione</td><td>0001 e 0002</td></tr>
<tr><td>Org. acquisti / org. commerciale</td><td>Chi acquista e chi vende</td><td>uguale al codice società</td></tr></table>
<h3>Dati anagrafici</h3>
<p>I dati anagrafici principali sono il <b>Business Partner</b> (un'unica anagrafica con ruoli cliente e fornitore, transazione BP), il <b>materiale</b> (MM01: tipo materiale, controllo prezzo, classe di valorizzazione), il <b>conto Co.Ge.</b> (FS00), il <b>centro di costo</b> (KS01) e il <b>cespite</b> (AS01). Le transazioni leggono questi dati e ne derivano conti, profit center e prezzi.</p>
<h3>Processi end-to-end</h3>
<p>I processi attraversano i moduli: procure-to-pay (P2P), order-to-cash (O2C), plan-to-produce, record-to-report (R2R) e acquire-to-retire per i cespiti. Ogni processo ha il suo diagramma: i passi che hai già eseguito diventano verdi.</p>
<h3>SAP Activate</h3>
<p>La metodologia di progetto ha sei fasi: Discover, Prepare, Explore (workshop fit-to-standard), Realize, Deploy e Run. La migrazione dei dati si fa con il Migration Cockpit; la procedura guidata di Zelbo ha un'importazione CSV simile, con modelli per partner, materiali, stock, cespiti e saldi.</p>
<h3>Analytics integrata</h3>
<p>In S/4HANA i report leggono direttamente i dati operativi, senza aggregati né caricamenti notturni. Anche in Zelbo ogni report (bilancio F.01, margini KE30, cash FF7A…) legge direttamente il giornale.</p>`,
      en: html`<p>SAP S/4HANA is SAP's ERP suite built on the SAP HANA in-memory database. Compared with ECC its data model is simpler: general ledger (FI) and controlling (CO) are merged in the <b>universal journal</b> (table <span class="mono">ACDOCA</span>), aggregates and index tables are gone, and the interface is the role-based Fiori. This lab reproduces the concepts, objects and the names of transactions and tables, not SAP's software.</p>
<h3>Deployment options</h3>
<p><b>On-premise</b> and <b>Cloud Private Edition</b> offer the full functional scope, with free configuration (SPRO) and custom development; the Private Edition is run by SAP in the cloud. <b>Cloud Public Edition</b> is multi-tenant SaaS with quarterly upgrades, guided configuration and released extensions only.</p>
<h3>Clean core</h3>
<p>Clean core means extending the system without modifying standard code: key-user extensions (custom fields and logic), <b>ABAP Cloud</b> with released APIs only, and side-by-side extensions on SAP BTP that call public APIs. In Zelbo you can practise exactly that with the simulated OData and SOAP APIs (chapter Integrations).</p>
<h3>Navigation</h3>
<p>The Fiori launchpad is organized in <b>spaces</b>, <b>pages</b> and <b>tiles</b>: each business role sees its own apps. In the command field you type the transaction code, also in the classic form <span class="mono">/nFB50</span>. The «Classic SAP GUI» theme simulates the ECC Easy Access menu with its tree of modules.</p>
<h3>Organizational structure</h3>
<table><tr><th>Object</th><th>Meaning</th><th>In Zelbo</th></tr>
<tr><td>Client</td><td>Independent unit with its own data</td><td>100 (demo) plus the clients created by the wizard</td></tr>
<tr><td>Company code</td><td>Legal entity with its own financial statements</td><td>1010 (EUR) and 1710 (USD)</td></tr>
<tr><td>Controlling area</td><td>Scope of management accounting</td><td>A000</td></tr>
<tr><td>Plant</td><td>Factory or physical warehouse</td><td>1010 and 1710</td></tr>
<tr><td>Storage location</td><td>Where stock sits within the plant</td><td>0001 and 0002</td></tr>
<tr><td>Purchasing / sales organization</td><td>Who buys and who sells</td><td>equal to the company code</td></tr></table>
<h3>Master data</h3>
<p>The main master data are the <b>business partner</b> (one record with customer and supplier roles, transaction BP), the <b>material</b> (MM01: material type, price control, valuation class), the <b>G/L account</b> (FS00), the <b>cost center</b> (KS01) and the <b>asset</b> (AS01). Transactions read these records and derive accounts, profit centers and prices from them.</p>
<h3>End-to-end processes</h3>
<p>Processes cross the modules: procure-to-pay (P2P), order-to-cash (O2C), plan-to-produce, record-to-report (R2R) and acquire-to-retire for assets. Each process has its diagram: the steps you have already executed turn green.</p>
<h3>SAP Activate</h3>
<p>The project methodology has six phases: Discover, Prepare, Explore (fit-to-standard workshops), Realize, Deploy and Run. Data migration uses the Migration Cockpit; the Zelbo wizard has a similar CSV import, with templates for partners, materials, stock, assets and balances.</p>
<h3>Embedded analytics</h3>
<p>In S/4HANA reports read the operational data directly, without aggregates or nightly loads. In Zelbo too every report (statements F.01, margins KE30, cash FF7A…) reads the journal directly.</p>`,
    },
  },
  {
    id: 'fi-gl',
    icon: '📒',
    proc: 'r2r',
    t: { it: 'Contabilità generale (FI-GL)', en: 'General ledger (FI-GL)' },
    sub: {
      it: 'Giornale universale, piano dei conti, documenti, ledger',
      en: 'Universal journal, chart of accounts, documents, ledgers',
    },
    tx: ['FS00', 'FB50', 'FB50L', 'FB08', 'FB03', 'FAGLB03', 'F.01', 'FBL3N'],
    body: {
      it: html`<p>La contabilità generale registra ogni fatto economico in documenti a partita doppia e ne ricava bilancio e conto economico. Tutti i moduli (acquisti, vendite, cespiti, payroll, controlling) scrivono nello stesso giornale.</p>
<h3>Il giornale universale</h3>
<p>In S/4HANA ogni riga contabile è una riga della tabella <span class="mono">ACDOCA</span>, con conto, importi nelle valute, centro di costo, ordine, profit center, materiale, cliente, cespite e ledger. Non esistono più totali separati per FI e CO: FI e CO coincidono. In Zelbo lo vedi aprendo un documento: le righe mostrano tutti questi attributi e i conti a T.</p>
<h3>Piano dei conti e tipi conto</h3>
<p>Il piano dei conti <b>YCOA</b> è comune alle società. Ogni conto ha un tipo: patrimoniale oppure economico. I conti economici che portano costi e ricavi sono anche <b>elementi di costo primari</b> (categoria 1 costi, 11 ricavi); gli <b>elementi di costo secondari</b> esistono solo nel controlling: 21 liquidazione (94300000), 42 ripartizione (94200000), 43 attività interne (94100000). I conti di riconciliazione (21100000 fornitori, 12100000 clienti, i conti cespiti 16xxxxxx) sono aggiornati dai partitari.</p>
<h3>Il documento contabile</h3>
<p>Un documento ha una testata (società, data documento, data di registrazione, tipo documento, riferimento, valuta) e almeno due righe. Il <b>tipo documento</b> classifica il documento e determina l'intervallo di numerazione: SA scrittura Co.Ge., KR fattura fornitore, DR fattura cliente, KZ pagamento fornitore, DZ incasso cliente, AA cespiti, AF ammortamenti, WE entrata merci, RE fattura logistica, RV fatturazione vendite. In Zelbo ogni tipo ha il suo intervallo per società ed esercizio (SA da 100000001, KR da 190000001, RV da 900000001…). SAP distingue Dare e Avere con le chiavi di registrazione (40/50, 31, 01…); questo sistema indica semplicemente S (Dare) e H (Avere).</p>
<h3>Controlli</h3>
<ul><li><b>Periodo aperto</b>: la data di registrazione deve cadere in un periodo aperto con OB52 («Periodo non aperto… (vedi OB52)»).</li>
<li><b>Saldo zero</b>: totale Dare = totale Avere, altrimenti «Saldo del documento diverso da zero».</li>
<li><b>Oggetto CO sui costi primari</b>: una riga su un elemento di costo richiede centro di costo o ordine; alcuni conti hanno un centro di costo di default (come OKB9), ad esempio 67000000 spese bancarie.</li>
<li><b>Niente registrazioni manuali sui conti automatici</b>: conti di riconciliazione, EM/FR 21700000 e conti IVA si alimentano solo dalle loro transazioni; in FB50 il conto 21100000 viene rifiutato («gestito solo automaticamente»), e un elemento secondario si usa solo nelle allocazioni CO.</li></ul>
<h3>Ledger e contabilità parallela</h3>
<p>Il <b>leading ledger 0L</b> segue il principio di gruppo (IFRS); un ledger non leading come <b>2L</b> il principio locale. Una registrazione normale vale per tutti i ledger; con FB50L si registra in un solo ledger, ad esempio una rettifica solo locale, che compare solo nei report del ledger 2L.</p>
<h3>Valute</h3>
<p>Ogni società ha la sua valuta locale (1010 EUR, 1710 USD). Un documento in valuta estera viene convertito al cambio della tabella <span class="mono">TCURR</span> valido alla data di registrazione; la riga conserva entrambi gli importi.</p>
<h3>Storno</h3>
<p>FB08 crea un documento che inverte Dare e Avere di ogni riga e pareggia le partite aperte dell'originale con quelle dello storno. In Zelbo un documento nato da un'altra transazione (per esempio un'entrata merci o una fattura di vendita) si storna nella transazione d'origine (MBST, VF11), e un documento con partite già pareggiate va prima liberato dal pareggio.</p>
<h3>Configurazione (SPRO)</h3>
<table><tr><th>Impostazione</th><th>Transazioni SAP</th></tr>
<tr><td>Società e piano dei conti</td><td>OB13, OB62</td></tr>
<tr><td>Variante esercizio e varianti di campo</td><td>OB29, OB37</td></tr>
<tr><td>Variante periodi e apertura periodi</td><td>OBBO, OB52</td></tr>
<tr><td>Tipi documento e intervalli di numerazione</td><td>OBA7, FBN1</td></tr>
<tr><td>Ledger e valute</td><td>configurazione dei ledger e delle valute nel SPRO</td></tr></table>
<h3>Esame</h3>
<p>All'esame ricorrono: ACDOCA e il giornale universale, il conto di riconciliazione non registrabile direttamente, tipo documento e numerazione, ledger paralleli, apertura periodi con OB52 e il bilancio di verifica il cui totale è zero.</p>`,
      en: html`<p>General ledger accounting records every business event in double-entry documents and derives the balance sheet and the profit and loss statement from them. Every module (purchasing, sales, assets, payroll, controlling) writes to the same journal.</p>
<h3>The universal journal</h3>
<p>In S/4HANA every accounting line is a row of table <span class="mono">ACDOCA</span>, with account, amounts in the currencies, cost center, order, profit center, material, customer, asset and ledger. There are no separate totals for FI and CO any more: FI and CO coincide. In Zelbo you see it by opening a document: the lines show all these attributes and the T-accounts.</p>
<h3>Chart of accounts and account types</h3>
<p>The chart of accounts <b>YCOA</b> is shared by the company codes. Each account has a type: balance sheet or profit and loss. The P&amp;L accounts that carry costs and revenues are also <b>primary cost elements</b> (category 1 costs, 11 revenues); <b>secondary cost elements</b> exist only in controlling: 21 settlement (94300000), 42 assessment (94200000), 43 internal activities (94100000). Reconciliation accounts (21100000 suppliers, 12100000 customers, the asset accounts 16xxxxxx) are updated by the subledgers.</p>
<h3>The accounting document</h3>
<p>A document has a header (company code, document date, posting date, document type, reference, currency) and at least two lines. The <b>document type</b> classifies the document and determines the number range: SA G/L entry, KR supplier invoice, DR customer invoice, KZ supplier payment, DZ customer payment, AA assets, AF depreciation, WE goods receipt, RE logistics invoice, RV sales billing. In Zelbo each type has its own range per company code and fiscal year (SA from 100000001, KR from 190000001, RV from 900000001…). SAP tells debit from credit with posting keys (40/50, 31, 01…); this system simply shows S (debit) and H (credit).</p>
<h3>Checks</h3>
<ul><li><b>Open period</b>: the posting date must fall in a period opened with OB52 («Posting period… is not open… (see OB52)»).</li>
<li><b>Zero balance</b>: total debit = total credit, else «Balance in transaction currency is not zero».</li>
<li><b>CO object on primary costs</b>: a line on a cost element needs a cost center or order; some accounts have a default cost center (as in OKB9), for instance 67000000 bank charges.</li>
<li><b>No manual postings to automatic accounts</b>: reconciliation accounts, GR/IR 21700000 and the tax accounts are fed only by their transactions; in FB50 account 21100000 is refused («can only be posted automatically»), and a secondary element is used only in CO allocations.</li></ul>
<h3>Ledgers and parallel accounting</h3>
<p>The <b>leading ledger 0L</b> follows the group accounting principle (IFRS); a non-leading ledger such as <b>2L</b> the local principle. A normal posting applies to all ledgers; FB50L posts to one ledger only, for instance a local-only adjustment, which shows only in the reports of ledger 2L.</p>
<h3>Currencies</h3>
<p>Each company code has its local currency (1010 EUR, 1710 USD). A document in a foreign currency is converted at the rate of table <span class="mono">TCURR</span> valid on the posting date; the line keeps both amounts.</p>
<h3>Reversal</h3>
<p>FB08 creates a document that swaps debit and credit on every line and clears the open items of the original against those of the reversal. In Zelbo a document that another transaction created (a goods receipt or a billing document, for instance) is reversed in its originating transaction (MBST, VF11), and a document whose items are already cleared must have its clearing reset first.</p>
<h3>Configuration (IMG)</h3>
<table><tr><th>Setting</th><th>SAP transactions</th></tr>
<tr><td>Company code and chart of accounts</td><td>OB13, OB62</td></tr>
<tr><td>Fiscal year variant and field status variants</td><td>OB29, OB37</td></tr>
<tr><td>Posting period variant and opening periods</td><td>OBBO, OB52</td></tr>
<tr><td>Document types and number ranges</td><td>OBA7, FBN1</td></tr>
<tr><td>Ledgers and currencies</td><td>ledger and currency settings in the IMG</td></tr></table>
<h3>Exam</h3>
<p>The exam keeps coming back to: ACDOCA and the universal journal, the reconciliation account that cannot be posted directly, document type and numbering, parallel ledgers, opening periods with OB52 and the trial balance whose total is zero.</p>`,
    },
  },
  {
    id: 'fi-ap',
    icon: '🧾',
    proc: 'p2p',
    t: { it: 'Contabilità fornitori (FI-AP)', en: 'Accounts payable (FI-AP)' },
    sub: {
      it: 'BP fornitore, fatture, pagamenti, F110',
      en: 'Supplier BP, invoices, payments, F110',
    },
    tx: ['BP', 'FB60', 'MIRO', 'F-53', 'F110', 'FBL1N', 'MRBR'],
    body: {
      it: html`<p>La contabilità fornitori gestisce i debiti verso i fornitori: fatture, note di credito, pagamenti e partite aperte, tenute in un partitario per fornitore e riassunte in contabilità generale.</p>
<h3>Partitario e riconciliazione</h3>
<p>Ogni riga di un fornitore aggiorna anche il suo <b>conto di riconciliazione</b>, in Zelbo 21100000 Debiti verso fornitori (21110000 per i fornitori del gruppo). Il saldo del conto è sempre la somma delle partite del partitario; per questo non si registra mai direttamente sul conto. Le partite si vedono con FBL1N (aperte, pareggiate o tutte).</p>
<h3>Business Partner</h3>
<p>Il fornitore è un Business Partner con i ruoli FLVN00 (dati generali) e FLVN01 (dati contabili); la sincronizzazione CVI crea il fornitore classico dietro al BP. In Zelbo BP crea il partner con i flag cliente e fornitore, le condizioni di pagamento in giorni e l'IBAN; BPCH lo modifica, anche con il blocco pagamenti.</p>
<h3>Fatture</h3>
<p>Una fattura senza ordine d'acquisto si registra con FB60: fornitore, importo lordo, codice IVA e righe di costo con centro di costo o ordine; il documento è di tipo KR. Una fattura su ordine si registra con MIRO, che confronta ordine, entrata merci e fattura (controllo a tre vie) e in caso di scostamento mette il <b>blocco pagamento R</b>; MRBR rilascia le fatture bloccate. Una nota di credito inverte Dare e Avere e riduce il debito.</p>
<h3>Pagamenti</h3>
<p>F-53 registra un pagamento manuale delle partite scelte. Il programma pagamenti F110 lavora in passi: parametri (data esecuzione, prossima data, fornitori), proposta, esecuzione, registrazione e supporti di pagamento. In Zelbo sono pagate le partite con scadenza entro la prossima data di esecuzione, escluse quelle bloccate o di fornitori bloccati; ogni fornitore riceve un documento ZP: Dare fornitore (pareggio) / Avere 11001010 Banca - uscite in transito, che l'estratto conto sposterà sul conto banca.</p>
<h3>Sconti e partite</h3>
<p>Lo sconto cassa (per esempio 2% entro 10 giorni) riduce l'importo se si paga presto. Se si paga meno del dovuto, il <b>pagamento parziale</b> lascia aperte sia la fattura sia il pagamento, mentre il <b>pagamento a residuo</b> pareggia la fattura e apre una nuova partita per la differenza. In Zelbo F-53 con un importo inferiore registra un pagamento parziale: entrambe le righe restano aperte.</p>
<h3>Configurazione</h3>
<ul><li>OBB8: condizioni di pagamento.</li><li>FBZP: programma pagamenti, vie di pagamento e house bank.</li><li>OBA3: tolleranze per le differenze di pagamento.</li><li>OMR6: tolleranze della verifica fatture.</li><li>Raggruppamenti BP: intervalli di numerazione e ruoli del partner.</li></ul>`,
      en: html`<p>Accounts payable manages what is owed to suppliers: invoices, credit memos, payments and open items, kept in a subledger per supplier and summarized in the general ledger.</p>
<h3>Subledger and reconciliation</h3>
<p>Every supplier line also updates its <b>reconciliation account</b>, in Zelbo 21100000 Trade payables (21110000 for group suppliers). The account's balance is always the sum of the subledger's items; that is why it is never posted directly. The items are shown by FBL1N (open, cleared or all).</p>
<h3>Business partner</h3>
<p>The supplier is a business partner with the roles FLVN00 (general data) and FLVN01 (accounting data); CVI synchronization creates the classic vendor behind the BP. In Zelbo BP creates the partner with the customer and supplier flags, the payment terms in days and the IBAN; BPCH changes it, including the payment block.</p>
<h3>Invoices</h3>
<p>An invoice without a purchase order is entered with FB60: supplier, gross amount, tax code and expense lines with cost center or order; the document type is KR. An invoice for a purchase order is entered with MIRO, which compares order, goods receipt and invoice (three-way match) and on a variance sets the <b>payment block R</b>; MRBR releases blocked invoices. A credit memo swaps debit and credit and reduces the payable.</p>
<h3>Payments</h3>
<p>F-53 posts a manual payment of the items chosen. The payment program F110 works in steps: parameters (run date, next run date, suppliers), proposal, payment run, posting and payment media. In Zelbo the items due by the next run date are paid, except blocked items and blocked suppliers; each supplier gets a ZP document: debit supplier (clearing) / credit 11001010 Bank - outgoing clearing, which the bank statement moves to the bank account.</p>
<h3>Discounts and items</h3>
<p>Cash discount (for instance 2% within 10 days) reduces the amount for early payment. When less than the amount due is paid, a <b>partial payment</b> leaves both invoice and payment open, while a <b>residual payment</b> clears the invoice and opens a new item for the difference. In Zelbo F-53 with a smaller amount posts a partial payment: both lines stay open.</p>
<h3>Configuration</h3>
<ul><li>OBB8: payment terms.</li><li>FBZP: payment program, payment methods and house banks.</li><li>OBA3: tolerances for payment differences.</li><li>OMR6: invoice verification tolerances.</li><li>BP groupings: number ranges and partner roles.</li></ul>`,
    },
  },
  {
    id: 'fi-ar',
    icon: '💶',
    proc: 'o2c',
    t: { it: 'Contabilità clienti (FI-AR)', en: 'Accounts receivable (FI-AR)' },
    sub: {
      it: 'Fatture, incassi, solleciti, gestione del credito',
      en: 'Invoices, payments, dunning, credit management',
    },
    tx: ['FB70', 'F-28', 'F150', 'FBL5N', 'UKM_BP', 'VKM1', 'FF67'],
    body: {
      it: html`<p>La contabilità clienti gestisce i crediti: fatture emesse, incassi, solleciti e rischio di credito. Le fatture nascono quasi sempre dalla fatturazione vendite (VF01); FB70 registra le fatture dirette, senza ordine.</p>
<h3>Crediti verso clienti</h3>
<p>Il conto di riconciliazione dei clienti è 12100000 Crediti verso clienti; i clienti del gruppo, che hanno un trading partner, usano 12110000. Le partite di ogni cliente si vedono con FBL5N.</p>
<h3>Incassi</h3>
<p>F-28 registra un incasso e pareggia le partite del cliente; un importo inferiore al dovuto resta pagamento parziale. Gli estratti elettronici abbinano gli incassi automaticamente. In Zelbo l'estratto si registra con FF67: un incasso che riporta il numero o il riferimento della fattura, per lo stesso importo, pareggia la fattura; un incasso senza riferimento va sul conto 11001020 Banca - entrate da chiarire, da cui F-28 lo sposta poi al cliente.</p>
<h3>Solleciti</h3>
<p>F150 invia lettere di sollecito per le partite scadute. In Zelbo il livello dipende dai giorni di ritardo: livello 1 da 1 a 14 giorni, livello 2 da 15 a 30 giorni (spese 10), livello 3 oltre 30 giorni (spese 25); il livello viene salvato nel Business Partner.</p>
<h3>Credit management</h3>
<p>Ogni cliente ha un limite di fido. In Zelbo VA01 somma partite aperte, ordini aperti non ancora fatturati e il nuovo ordine: se il totale supera il limite, l'ordine viene salvato ma bloccato. UKM_BP mostra l'esposizione, VKM1 rilascia gli ordini bloccati; in alternativa si alza il limite con BPCH.</p>
<h3>Collections &amp; dispute</h3>
<p>In S/4HANA Collections Management organizza le telefonate e le promesse di pagamento per i clienti a rischio, mentre Dispute Management registra le contestazioni (per esempio merce danneggiata) e ne segue la soluzione fino alla nota di credito o all'incasso.</p>`,
      en: html`<p>Accounts receivable manages what customers owe: invoices issued, incoming payments, dunning and credit risk. Invoices almost always come from sales billing (VF01); FB70 posts direct invoices, without an order.</p>
<h3>Customer receivables</h3>
<p>The customers' reconciliation account is 12100000 Trade receivables; group customers, which have a trading partner, use 12110000. Each customer's items are shown by FBL5N.</p>
<h3>Incoming payments</h3>
<p>F-28 posts an incoming payment and clears the customer's items; an amount below what is due stays a partial payment. Electronic statements match receipts automatically. In Zelbo the statement is entered with FF67: a receipt that carries the invoice's number or reference, for the same amount, clears the invoice; a receipt without a reference goes to account 11001020 Bank - unassigned incoming, from which F-28 later moves it to the customer.</p>
<h3>Dunning</h3>
<p>F150 sends dunning letters for overdue items. In Zelbo the level depends on the days overdue: level 1 from 1 to 14 days, level 2 from 15 to 30 days (charge 10), level 3 over 30 days (charge 25); the level is stored in the business partner.</p>
<h3>Credit management</h3>
<p>Each customer has a credit limit. In Zelbo VA01 adds open items, open orders not yet billed and the new order: when the total exceeds the limit, the order is saved but blocked. UKM_BP shows the exposure, VKM1 releases blocked orders; alternatively the limit is raised with BPCH.</p>
<h3>Collections &amp; dispute</h3>
<p>In S/4HANA Collections Management organizes the calls and payment promises for customers at risk, while Dispute Management records disputes (damaged goods, for instance) and follows them to a credit memo or a payment.</p>`,
    },
  },
  {
    id: 'fi-bl',
    icon: '🏦',
    proc: 'cash',
    t: { it: 'Banche e cash management', en: 'Bank accounting and cash management' },
    sub: {
      it: 'House bank, conti transitori, estratti, liquidità',
      en: 'House banks, clearing accounts, statements, liquidity',
    },
    tx: ['FF67', 'FF7A', 'F110', 'FBL3N'],
    body: {
      it: html`<p>La contabilità bancaria tiene allineati i conti banca della contabilità con i movimenti reali della banca, attraverso conti transitori ed estratti conto.</p>
<h3>House bank e conti</h3>
<p>Una <b>house bank</b> è una banca con cui la società lavora; ogni suo conto corrente ha un conto Co.Ge. principale e conti transitori. In Zelbo: 11001000 Banca c/c principale, 11001010 Banca - uscite in transito, 11001020 Banca - entrate da chiarire, oltre a 11000000 Cassa.</p>
<h3>Perché i conti transitori</h3>
<p>Quando F110 paga, il denaro non ha ancora lasciato la banca: il pagamento viene registrato su 11001010 e solo l'estratto conto, che conferma l'addebito reale, sposta l'importo su 11001000. Così il saldo del conto banca in contabilità coincide sempre con quello della banca, e il saldo di 11001010 mostra i pagamenti in viaggio.</p>
<h3>Estratto conto</h3>
<p>L'estratto si registra a mano con FF67 o si importa in formato elettronico (MT940 o CAMT.053). In Zelbo FF67 tratta ogni riga così: un'uscita (importo negativo) pareggia il conto transitorio uscite (Dare 11001010 / Avere 11001000); un'entrata con numero o riferimento di una fattura aperta per lo stesso importo pareggia la fattura del cliente; ogni altra entrata va su 11001020 in attesa di chiarimento.</p>
<h3>Cash management</h3>
<p>La posizione di cassa mostra la liquidità di oggi, la previsione quella delle prossime settimane. In Zelbo FF7A mostra il saldo banca, i movimenti in transito e le entrate da chiarire, poi gli incassi attesi dai clienti e i pagamenti attesi ai fornitori per scadenza (scaduto, settimana 1, settimana 2, settimane 3-4, oltre) e la liquidità prevista cumulata.</p>`,
      en: html`<p>Bank accounting keeps the bank accounts of the books in line with the bank's real movements, through clearing accounts and bank statements.</p>
<h3>House bank and accounts</h3>
<p>A <b>house bank</b> is a bank the company works with; each of its accounts has a main G/L account and clearing accounts. In Zelbo: 11001000 Main bank account, 11001010 Bank - outgoing clearing, 11001020 Bank - unassigned incoming, plus 11000000 Petty cash.</p>
<h3>Why clearing accounts</h3>
<p>When F110 pays, the money has not left the bank yet: the payment is posted to 11001010, and only the bank statement, which confirms the real debit, moves the amount to 11001000. So the bank account in the books always agrees with the bank, and the balance of 11001010 shows the payments in transit.</p>
<h3>Bank statement</h3>
<p>The statement is entered by hand with FF67 or imported electronically (MT940 or CAMT.053). In Zelbo FF67 handles each line like this: an outgoing amount (negative) clears the outgoing clearing account (debit 11001010 / credit 11001000); a receipt that carries the number or reference of an open invoice for the same amount clears the customer's invoice; any other receipt goes to 11001020 to be clarified.</p>
<h3>Cash management</h3>
<p>The cash position shows today's liquidity, the forecast that of the coming weeks. In Zelbo FF7A shows the bank balance, the items in transit and the unassigned receipts, then the expected customer receipts and supplier payments by due date (overdue, week 1, week 2, weeks 3-4, later) and the cumulative projected liquidity.</p>`,
    },
  },
  {
    id: 'fi-aa',
    icon: '🏗',
    proc: 'a2r',
    t: { it: 'Contabilità cespiti (FI-AA)', en: 'Asset accounting (FI-AA)' },
    sub: {
      it: 'Classi, aree di valutazione, ammortamenti, dismissioni',
      en: 'Classes, depreciation areas, depreciation, retirements',
    },
    tx: ['AS01', 'F-90', 'ABZON', 'AFAB', 'ABAON', 'ABAVN', 'AW01N', 'AR02'],
    body: {
      it: html`<p>La contabilità cespiti segue le immobilizzazioni materiali dall'acquisto alla dismissione: valore di acquisizione, ammortamenti, valore netto contabile e plus o minusvalenze.</p>
<h3>Oggetti</h3>
<p>Il <b>piano di ammortamento</b> raccoglie le <b>aree di valutazione</b>: 01 civilistica/IFRS, 15 fiscale, 20 costi per il controlling. La <b>classe cespite</b> determina i conti e i valori proposti. In Zelbo: 3000 Impianti e macchinari (conti 16000000 / fondo 16010000, vita 120 mesi), 3100 Mobili e arredi (16100000 / 16110000, 96 mesi), 3200 Hardware IT (16200000 / 16210000, 60 mesi). Il cespite (AS01) ha un centro di costo, che riceve gli ammortamenti.</p>
<h3>Nuova contabilità cespiti in S/4HANA</h3>
<p>In S/4HANA tutte le aree sono registrate in tempo reale nel giornale universale, ognuna nel suo ledger; non ci sono più le riconciliazioni periodiche tra cespiti e contabilità generale. Il conto cespite è un conto di riconciliazione: si registra solo con le transazioni dei cespiti. In Zelbo ogni cespite ha una sola valutazione, quella dell'area 01.</p>
<h3>Movimenti (tipi movimento)</h3>
<table><tr><th>Tipo</th><th>Significato</th><th>Transazioni</th></tr>
<tr><td>100</td><td>Acquisizione</td><td>F-90 (con fornitore), ABZON (contropartita automatica), MIRO</td></tr>
<tr><td>210 / 200</td><td>Dismissione con o senza ricavo</td><td>ABAON (vendita), ABAVN (rottamazione)</td></tr>
<tr><td>300</td><td>Trasferimento</td><td>ABUMN</td></tr></table>
<h3>Ammortamento</h3>
<p>AFAB calcola per ogni cespite l'ammortamento pianificato cumulato fino al periodo e registra la differenza con quanto già registrato: una seconda esecuzione dello stesso periodo non duplica nulla, e i periodi saltati vengono recuperati. In Zelbo la quota mensile è il valore di acquisizione diviso la vita utile in mesi, a partire dal mese di capitalizzazione; la registrazione (tipo AF) è Dare 64000000 Ammortamenti sul centro di costo del cespite / Avere il fondo della classe. L'esecuzione di test mostra il calcolo senza registrare.</p>
<h3>Dismissione</h3>
<p>Alla vendita il valore netto contabile è NBV = valore di acquisizione − fondo ammortamento; plus o minusvalenza = ricavo − NBV. In Zelbo ABAON addebita il cliente (ricavo più IVA), storna valore e fondo e registra la differenza su 72000000 Plusvalenze o 73000000 Minusvalenze; ABAVN rottama senza ricavo, con l'intero NBV in perdita. Esempio: acquisizione 10.000, fondo 7.000, ricavo 2.000: NBV 3.000, minusvalenza 1.000.</p>
<h3>Chiusura</h3>
<p>A fine esercizio si verifica il libro cespiti (AR02), si esegue l'ammortamento dell'ultimo periodo e si riportano i valori all'anno nuovo. Nella migrazione i valori dei cespiti esistenti si caricano con AS91 (valore di acquisizione e fondo) contro un conto transitorio; la procedura guidata di Zelbo fa lo stesso su 19900000.</p>`,
      en: html`<p>Asset accounting follows fixed assets from purchase to retirement: acquisition value, depreciation, net book value and gains or losses.</p>
<h3>Objects</h3>
<p>The <b>chart of depreciation</b> holds the <b>depreciation areas</b>: 01 book/IFRS, 15 tax, 20 cost accounting. The <b>asset class</b> determines the accounts and the proposed values. In Zelbo: 3000 Machinery and equipment (accounts 16000000 / accumulated 16010000, life 120 months), 3100 Furniture and fixtures (16100000 / 16110000, 96 months), 3200 IT hardware (16200000 / 16210000, 60 months). The asset (AS01) has a cost center, which receives the depreciation.</p>
<h3>New asset accounting in S/4HANA</h3>
<p>In S/4HANA every area is posted in real time to the universal journal, each in its ledger; the periodic reconciliation between assets and the general ledger is gone. The asset account is a reconciliation account: it is posted only by asset transactions. In Zelbo each asset has one valuation, that of area 01.</p>
<h3>Transactions (transaction types)</h3>
<table><tr><th>Type</th><th>Meaning</th><th>Transactions</th></tr>
<tr><td>100</td><td>Acquisition</td><td>F-90 (with supplier), ABZON (automatic offset), MIRO</td></tr>
<tr><td>210 / 200</td><td>Retirement with or without revenue</td><td>ABAON (sale), ABAVN (scrapping)</td></tr>
<tr><td>300</td><td>Transfer</td><td>ABUMN</td></tr></table>
<h3>Depreciation</h3>
<p>AFAB computes for each asset the planned cumulative depreciation up to the period and posts the difference to what was already posted: a second run of the same period posts nothing twice, and skipped periods are caught up. In Zelbo the monthly rate is the acquisition value divided by the useful life in months, from the capitalization month; the posting (type AF) is debit 64000000 Depreciation on the asset's cost center / credit the class's accumulated depreciation account. A test run shows the calculation without posting.</p>
<h3>Retirement</h3>
<p>On a sale the net book value is NBV = acquisition value − accumulated depreciation; gain or loss = revenue − NBV. In Zelbo ABAON charges the customer (revenue plus tax), removes value and accumulated depreciation and posts the difference to 72000000 Gain on asset sale or 73000000 Loss on asset retirement; ABAVN scraps without revenue, the whole NBV being a loss. Example: acquisition 10,000, accumulated 7,000, revenue 2,000: NBV 3,000, loss 1,000.</p>
<h3>Closing</h3>
<p>At year end the asset history sheet (AR02) is checked, the last period is depreciated and the values are carried into the new year. In a migration the values of existing assets are loaded with AS91 (acquisition value and accumulated depreciation) against a clearing account; the Zelbo wizard does the same against 19900000.</p>`,
    },
  },
  {
    id: 'fi-close',
    icon: '🗓',
    proc: 'close',
    t: { it: 'Chiusure di periodo', en: 'Period-end closing' },
    sub: {
      it: 'Periodi, ratei, valuta, riporto saldi, financial close',
      en: 'Periods, accruals, FX, carryforward, financial close',
    },
    tx: ['OB52', 'FBS1', 'F.81', 'FAGL_FCV', 'AFAB', 'KSU5', 'KO88', 'FAGLGVTR', 'F.01'],
    body: {
      it: html`<p>La chiusura di periodo porta i conti del mese o dell'anno a un risultato affidabile: tutto ciò che è competenza del periodo è registrato, le valutazioni sono fatte, il controlling è allocato e i report sono pronti.</p>
<h3>Sequenza tipica di chiusura mensile</h3>
<ol><li>Periodi: aprire il nuovo periodo e chiudere i precedenti (OB52).</li>
<li>Logistica: entrate merci, fatture e conferme del mese registrate; analisi del conto EM/FR.</li>
<li>Ratei e risconti (FBS1), con storno automatico nel mese successivo (F.81).</li>
<li>Ammortamenti (AFAB).</li>
<li>Valutazione delle partite in valuta estera (FAGL_FCV).</li>
<li>Allocazioni CO e liquidazioni: attività, ripartizioni (KSU5), liquidazione ordini (KO88).</li>
<li>Reporting: bilancio di verifica (FAGLB03) e bilancio (F.01).</li></ol>
<h3>Valutazione in valuta</h3>
<p>Le partite aperte in valuta estera si rivalutano al cambio della data chiave. In Zelbo FAGL_FCV calcola per ogni partita aperta l'importo in divisa × cambio alla data chiave meno l'importo registrato in valuta locale; la differenza va su conti di rettifica (12100099 per i crediti, 21100099 per i debiti), non sui conti di riconciliazione, con contropartita 72100000 Utili su cambi o 73100000 Perdite su cambi, e viene stornata il giorno successivo. Senza il flag di registrazione mostra solo la simulazione.</p>
<h3>Fine anno</h3>
<p>Il riporto saldi (FAGLGVTR) porta all'anno nuovo i saldi dei conti patrimoniali; i conti economici ripartono da zero e il loro risultato confluisce negli utili portati a nuovo, in Zelbo 33000000. In Zelbo FAGLGVTR mostra i saldi riportati; i report dell'anno nuovo li includono da soli.</p>
<h3>Strumenti</h3>
<p>In S/4HANA la Financial Closing cockpit pianifica i passi, le dipendenze e i responsabili. In Zelbo esegui i passi uno per uno: OB52, FBS1 e F.81, AFAB, FAGL_FCV, KSU5, KO88, poi FAGLB03 e F.01; il diagramma «Chiusura di periodo» mostra quali hai già fatto.</p>`,
      en: html`<p>Period-end closing brings the accounts of the month or year to a reliable result: everything belonging to the period is posted, valuations are done, controlling is allocated and the reports are ready.</p>
<h3>Typical monthly close sequence</h3>
<ol><li>Periods: open the new period and close the earlier ones (OB52).</li>
<li>Logistics: the month's goods receipts, invoices and confirmations posted; analysis of the GR/IR account.</li>
<li>Accruals and deferrals (FBS1), reversed automatically in the next month (F.81).</li>
<li>Depreciation (AFAB).</li>
<li>Valuation of open items in foreign currency (FAGL_FCV).</li>
<li>CO allocations and settlement: activities, assessments (KSU5), order settlement (KO88).</li>
<li>Reporting: trial balance (FAGLB03) and financial statements (F.01).</li></ol>
<h3>FX valuation</h3>
<p>Open items in a foreign currency are revalued at the key-date rate. In Zelbo FAGL_FCV computes for each open item the foreign-currency amount × the key-date rate minus the amount booked in local currency; the difference goes to adjustment accounts (12100099 for receivables, 21100099 for payables), not to the reconciliation accounts, against 72100000 Exchange rate gains or 73100000 Exchange rate losses, and is reversed the next day. Without the posting flag it only shows the simulation.</p>
<h3>Year end</h3>
<p>The balance carryforward (FAGLGVTR) carries the balance-sheet balances into the new year; P&amp;L accounts start from zero and their result goes to retained earnings, in Zelbo 33000000. In Zelbo FAGLGVTR shows the balances carried forward; the reports of the new year include them by themselves.</p>
<h3>Tools</h3>
<p>In S/4HANA the Financial Closing cockpit plans the steps, their dependencies and who does them. In Zelbo you run the steps one by one: OB52, FBS1 and F.81, AFAB, FAGL_FCV, KSU5, KO88, then FAGLB03 and F.01; the «Period-end close» diagram shows which ones you have done.</p>`,
    },
  },
  {
    id: 'co-cca',
    icon: '🎯',
    proc: 'overhead',
    t: {
      it: 'Centri di costo e attività (CO-OM-CCA)',
      en: 'Cost center accounting (CO-OM-CCA)',
    },
    sub: {
      it: 'Pianificazione, allocazioni, ripartizioni',
      en: 'Planning, allocations, assessments',
    },
    tx: ['KS01', 'KL01', 'KP26', 'KP06', 'KB21N', 'KSU1', 'KSU5', 'KSB1', 'S_ALR_87013611'],
    body: {
      it: html`<p>La contabilità per centri di costo mostra dove nascono i costi generali, li pianifica, li confronta con il consuntivo e li alloca a chi usa le prestazioni.</p>
<h3>Oggetti</h3>
<p>Nell'area di controlling A000 ogni <b>centro di costo</b> (KS01) appartiene a una società e a un profit center. In Zelbo i centri sono il codice società seguito da 1101 Amministrazione e finanza, 1102 Sistemi informativi, 1201 Vendite, 1202 Marketing, 1301 Acquisti, PROD Produzione, 1402 Manutenzione e 1501 Servizi generali (per esempio 10101101). I <b>tipi attività</b> (KL01) misurano le prestazioni: LAB ore manodopera, MAC ore macchina, MNT ore manutenzione.</p>
<h3>Costi primari e secondari</h3>
<p>I costi primari arrivano dalla contabilità generale (fatture, stipendi, ammortamenti) su elementi di costo primari. I costi secondari nascono solo nel controlling, su elementi secondari: categoria 43 attività interne (94100000), 42 ripartizione (94200000), 21 liquidazione (94300000). Non si registrano con FB50.</p>
<h3>Allocazioni</h3>
<ul><li><b>Registrazione diretta di attività</b> (KB21N): quantità × tariffa; il centro che presta viene accreditato, il ricevente addebitato su 94100000. In Zelbo le tariffe pianificate sono PROD LAB 45, PROD MAC 80 e 1402 MNT 55: 12 ore di manutenzione costano 12 × 55 = 660.</li>
<li><b>Ripartizione (assessment)</b> (KSU1 crea il ciclo, KSU5 lo esegue): i costi del centro mittente vanno ai riceventi in percentuale, su un elemento di categoria 42. Il ciclo di Zelbo FAC1010 ripartisce i servizi generali 10101501 a produzione 50%, vendite 20%, amministrazione 15% e IT 15%.</li>
<li><b>Distribuzione</b>: come la ripartizione, ma mantiene gli elementi di costo primari originali, così il ricevente vede i singoli costi.</li></ul>
<p>Le allocazioni spostano i costi tra centri: il totale dei costi non cambia.</p>
<h3>Pianificazione e controllo</h3>
<p>KP06 pianifica i costi per centro e conto, KP26 le tariffe delle attività. S_ALR_87013611 confronta piano e consuntivo per centro; KSB1 mostra le partite singole. A fine anno le tariffe effettive (costi reali / quantità reali) permettono di rivalutare le attività al consuntivo.</p>`,
      en: html`<p>Cost center accounting shows where overhead costs arise, plans them, compares them with actuals and allocates them to those who use the services.</p>
<h3>Objects</h3>
<p>In controlling area A000 every <b>cost center</b> (KS01) belongs to a company code and a profit center. In Zelbo the centers are the company code followed by 1101 Finance and administration, 1102 IT, 1201 Sales, 1202 Marketing, 1301 Purchasing, PROD Production, 1402 Maintenance and 1501 Facility services (10101101, for instance). <b>Activity types</b> (KL01) measure the services: LAB labor hours, MAC machine hours, MNT maintenance hours.</p>
<h3>Primary and secondary costs</h3>
<p>Primary costs come from the general ledger (invoices, salaries, depreciation) on primary cost elements. Secondary costs arise only in controlling, on secondary elements: category 43 internal activities (94100000), 42 assessment (94200000), 21 settlement (94300000). They are not posted with FB50.</p>
<h3>Allocations</h3>
<ul><li><b>Direct activity allocation</b> (KB21N): quantity × price; the sending center is credited, the receiver debited on 94100000. In Zelbo the planned prices are PROD LAB 45, PROD MAC 80 and 1402 MNT 55: 12 maintenance hours cost 12 × 55 = 660.</li>
<li><b>Assessment</b> (KSU1 creates the cycle, KSU5 runs it): the sender's costs go to the receivers by percentage, on a category-42 element. The Zelbo cycle FAC1010 assesses facility services 10101501 to production 50%, sales 20%, administration 15% and IT 15%.</li>
<li><b>Distribution</b>: like an assessment, but it keeps the original primary cost elements, so the receiver sees the individual costs.</li></ul>
<p>Allocations move costs between centers: total costs stay the same.</p>
<h3>Planning and control</h3>
<p>KP06 plans costs by cost center and account, KP26 the activity prices. S_ALR_87013611 compares plan and actual by cost center; KSB1 shows the line items. At year end actual prices (actual costs / actual quantities) allow activities to be revalued at actual.</p>`,
    },
  },
  {
    id: 'co-om',
    icon: '📌',
    proc: 'overhead',
    t: { it: 'Ordini interni (CO-OM-OPA)', en: 'Internal orders (CO-OM-OPA)' },
    sub: { it: 'Raccolta costi e liquidazione', en: 'Cost collection and settlement' },
    tx: ['KO01', 'KO88', 'KOB1', 'FB60'],
    body: {
      it: html`<p>Un <b>ordine interno</b> raccoglie i costi di un'iniziativa temporanea (una fiera, una campagna, una riparazione straordinaria) e a fine periodo li liquida ai destinatari definitivi. Ha uno stato (creato, rilasciato, chiuso tecnicamente), può avere un budget con controllo disponibilità e ha una <b>regola di liquidazione</b>: ricevente e percentuale. In Zelbo KO01 crea l'ordine già rilasciato, con la regola di liquidazione 100% a un centro di costo; i costi arrivano indicando l'ordine al posto del centro di costo, per esempio in una fattura FB60, e si vedono con KOB1.</p>
<h3>Liquidazione</h3>
<p>KO88 liquida il saldo dell'ordine (costi meno accrediti) al ricevente con un elemento di costo secondario di categoria 21, in Zelbo 94300000: Avere ordine / Dare centro di costo. Dopo una liquidazione completa il saldo dell'ordine è zero; con il flag di chiusura l'ordine non accetta più registrazioni («Ordine chiuso»). Un <b>ordine statistico</b> invece riceve i costi solo per informazione: il costo vero va al centro di costo e non c'è nulla da liquidare.</p>`,
      en: html`<p>An <b>internal order</b> collects the costs of a temporary initiative (a trade fair, a campaign, an extraordinary repair) and at period end settles them to their final receivers. It has a status (created, released, technically closed), may have a budget with availability control and has a <b>settlement rule</b>: receiver and percentage. In Zelbo KO01 creates the order already released, with a settlement rule of 100% to one cost center; costs arrive by naming the order instead of a cost center, in an FB60 invoice for instance, and are shown by KOB1.</p>
<h3>Settlement</h3>
<p>KO88 settles the order's balance (costs minus credits) to the receiver with a secondary cost element of category 21, in Zelbo 94300000: credit order / debit cost center. After a full settlement the order's balance is zero; with the close flag the order accepts no more postings («Order is closed»). A <b>statistical order</b> instead receives costs for information only: the real cost goes to the cost center and there is nothing to settle.</p>`,
    },
  },
  {
    id: 'co-pc',
    icon: '🧮',
    proc: 'p2m',
    t: { it: 'Calcolo costi di prodotto (CO-PC)', en: 'Product cost controlling (CO-PC)' },
    sub: {
      it: 'Stima costi, standard, scostamenti, material ledger',
      en: 'Cost estimate, standard, variances, material ledger',
    },
    tx: ['CK11N', 'CO01', 'CO11N', 'KO88', 'COOIS'],
    body: {
      it: html`<p>Il controllo dei costi di prodotto calcola quanto dovrebbe costare un prodotto (costo standard), raccoglie quanto costa davvero sull'ordine di produzione e spiega la differenza.</p>
<h3>Pianificazione costi di prodotto</h3>
<p>La stima costi con struttura quantitativa (CK11N) usa la distinta base (materiali), il ciclo di lavoro (attività dei centri di lavoro) e la scheda di calcolo (costi generali); CK24 la rilascia come nuovo prezzo standard. In Zelbo il costo è Σ componenti (quantità × prezzo del componente) + Σ attività (ore × tariffa del centro) + 5% di costi generali. Con il rilascio il nuovo standard vale subito e lo stock esistente viene rivalutato, con contropartita 52200000.</p>
<h3>Controllo dell'oggetto di costo</h3>
<p>L'ordine di produzione (CO01) raccoglie i costi: prelievi dei componenti (movimento 261, Dare 51100000 sull'ordine / Avere magazzino), attività confermate con CO11N (Dare ordine / Avere centro di lavoro su 94100000) e l'entrata del prodotto finito (101) a costo standard, che accredita l'ordine su 52000000. I semilavorati ancora in lavorazione a fine periodo sono il WIP. Il saldo residuo è lo <b>scostamento di produzione</b>: KO88 lo liquida in contabilità, Avere ordine / Dare 52300000 Scostamenti di produzione.</p>
<h3>Material ledger e actual costing</h3>
<p>In S/4HANA il material ledger è obbligatorio: valorizza lo stock in più valute e, con l'actual costing, ripartisce a fine periodo le differenze di prezzo e di produzione sui materiali consumati e in stock, ottenendo il costo effettivo. Zelbo non lo simula: le differenze restano sui conti 52100000 e 52300000.</p>`,
      en: html`<p>Product cost controlling computes what a product should cost (standard cost), collects what it really costs on the production order and explains the difference.</p>
<h3>Product cost planning</h3>
<p>A cost estimate with quantity structure (CK11N) uses the bill of materials (materials), the routing (activities of the work centers) and the costing sheet (overhead); CK24 releases it as the new standard price. In Zelbo the cost is Σ components (quantity × component price) + Σ activities (hours × the center's price) + 5% overhead. On release the new standard applies at once and existing stock is revalued, against 52200000.</p>
<h3>Cost object controlling</h3>
<p>The production order (CO01) collects the costs: component issues (movement 261, debit 51100000 on the order / credit inventory), activities confirmed with CO11N (debit order / credit work center on 94100000) and the finished-goods receipt (101) at standard cost, which credits the order on 52000000. Work still in progress at period end is the WIP. The remaining balance is the <b>production variance</b>: KO88 settles it to accounting, credit order / debit 52300000 Production variances.</p>
<h3>Material ledger and actual costing</h3>
<p>In S/4HANA the material ledger is mandatory: it values stock in several currencies and, with actual costing, spreads the price and production differences of the period over the materials consumed and in stock, giving the actual cost. Zelbo does not simulate it: the differences stay on accounts 52100000 and 52300000.</p>`,
    },
  },
  {
    id: 'co-pa',
    icon: '📊',
    proc: 'o2c',
    t: { it: 'Margin analysis e profit center', en: 'Margin analysis and profit centers' },
    sub: {
      it: 'CO-PA contabile, segmenti, EC-PCA',
      en: 'Account-based CO-PA, segments, EC-PCA',
    },
    tx: ['KE30', 'KE5Z', 'VF01', 'VL01N'],
    body: {
      it: html`<p>La redditività si misura per segmento di mercato (cliente, materiale, area, canale) e per area di responsabilità (profit center), direttamente nel giornale universale.</p>
<h3>Margin analysis</h3>
<p>La margin analysis è il CO-PA contabile di S/4HANA: le caratteristiche di mercato sono colonne di ogni riga di <span class="mono">ACDOCA</span>, quindi ricavi e costi si riconciliano sempre con la contabilità. Il ricavo arriva con la fattura (VF01) e il costo del venduto con l'uscita merci (601), sullo stesso segmento: cliente, materiale e profit center. In Zelbo KE30 mostra ricavi, costo del venduto e margine per cliente, materiale o profit center.</p>
<h3>Profit center accounting</h3>
<p>Il profit center è un'unità di responsabilità del risultato e viene derivato su ogni riga: dal centro di costo, dall'ordine o dal materiale. In Zelbo i profit center sono YB110 Prodotti industriali, YB120 Commercio e ricambi, YB600 Servizi centrali e YB900 Profit center fittizio, che riceve le righe per cui nulla determina un profit center. KE5Z mostra il conto economico per profit center.</p>`,
      en: html`<p>Profitability is measured by market segment (customer, material, region, channel) and by area of responsibility (profit center), directly in the universal journal.</p>
<h3>Margin analysis</h3>
<p>Margin analysis is S/4HANA's account-based CO-PA: the market characteristics are columns of every <span class="mono">ACDOCA</span> line, so revenue and costs always reconcile with accounting. Revenue arrives with the billing document (VF01) and cost of goods sold with the goods issue (601), on the same segment: customer, material and profit center. In Zelbo KE30 shows revenue, cost of goods sold and margin by customer, material or profit center.</p>
<h3>Profit center accounting</h3>
<p>The profit center is a unit of profit responsibility and is derived on every line: from the cost center, the order or the material. In Zelbo the profit centers are YB110 Industrial products, YB120 Trading and spare parts, YB600 Corporate services and YB900 Dummy profit center, which receives the lines for which nothing determines a profit center. KE5Z shows the P&amp;L by profit center.</p>`,
    },
  },
  {
    id: 'mm',
    icon: '📦',
    proc: 'p2p',
    t: { it: 'Acquisti e magazzino (MM)', en: 'Procurement and inventory (MM)' },
    sub: {
      it: 'P2P, valorizzazione, determinazione conti',
      en: 'P2P, valuation, account determination',
    },
    tx: ['MM01', 'ME51N', 'ME21N', 'MIGO', 'MIRO', 'MMBE', 'MB51', 'MBST'],
    body: {
      it: html`<p>La gestione materiali copre acquisti e magazzino: dal fabbisogno all'ordine al fornitore, dall'entrata merci alla fattura, e tutti i movimenti dello stock con i loro effetti contabili.</p>
<h3>Procure-to-pay</h3>
<p>La richiesta d'acquisto (ME51N) non registra nulla in contabilità. L'ordine d'acquisto (ME21N, anche con riferimento alla richiesta) fissa fornitore, quantità e prezzo. L'entrata merci (MIGO 101) carica lo stock e apre il conto EM/FR; la fattura (MIRO) lo chiude e crea il debito; il pagamento (F110) e l'estratto conto (FF67) chiudono il ciclo.</p>
<h3>Valorizzazione</h3>
<p>Con il <b>prezzo standard (S)</b> lo stock è valorizzato a un prezzo fisso: le differenze tra prezzo d'ordine e standard vanno a 52100000 Differenze prezzo. Con il <b>prezzo medio mobile (V)</b> ogni entrata ricalcola il prezzo: (valore stock + valore entrata) / quantità totale; per esempio 100 pezzi a 5 più 100 a 7 danno 6. In Zelbo materie prime e merci usano V, i prodotti finiti S.</p>
<h3>Determinazione conti (OBYC)</h3>
<table><tr><th>Chiave</th><th>Significato</th><th>Conto in Zelbo</th></tr>
<tr><td>BSX</td><td>Stock, per classe di valorizzazione</td><td>13100000 materie prime (3000), 13200000 prodotti finiti (7920), 13300000 merci (3100)</td></tr>
<tr><td>WRX</td><td>Conto transitorio EM/FR</td><td>21700000</td></tr>
<tr><td>PRD</td><td>Differenze prezzo</td><td>52100000</td></tr>
<tr><td>GBB</td><td>Contropartite dei movimenti</td><td>51100000 consumi, 53100000 rottamazioni, 53000000 differenze inventariali, 19900000 carico iniziale, 50000000 costo del venduto</td></tr></table>
<h3>EM/FR</h3>
<p>All'entrata merci: Dare stock / Avere 21700000 EM/FR al prezzo d'ordine. Alla fattura: Dare 21700000 e IVA a credito / Avere fornitore. Un saldo in Avere indica merce ricevuta non ancora fatturata, in Dare merce fatturata non ancora ricevuta; a fine mese si analizza con FBL3N.</p>
<h3>Movimenti principali</h3>
<ul><li>101 entrata merci da ordine d'acquisto o da ordine di produzione; 102 il suo annullamento (in Zelbo con MBST).</li>
<li>201 prelievo per centro di costo; 261 prelievo per ordine.</li>
<li>311 trasferimento tra magazzini della stessa divisione: nessuna registrazione contabile.</li>
<li>551 rottamazione; 561 carico iniziale dello stock (migrazione).</li>
<li>601 uscita merci per consegna (VL01N / VL02N).</li>
<li>701 / 702 differenze inventariali in più o in meno, su 53000000.</li></ul>
<p>MMBE mostra lo stock per divisione e magazzino, MB51 i documenti materiale.</p>
<h3>Controllo a tre vie e tolleranze</h3>
<p>MIRO confronta ordine, entrata merci e fattura. In Zelbo una quantità fatturata superiore a quella ricevuta, o uno scostamento di prezzo oltre il 10%, mette la fattura in <b>blocco pagamento R</b>: F110 la esclude finché MRBR non la rilascia.</p>`,
      en: html`<p>Materials management covers purchasing and inventory: from the requirement to the order to the supplier, from the goods receipt to the invoice, and every stock movement with its accounting effect.</p>
<h3>Procure-to-pay</h3>
<p>The purchase requisition (ME51N) posts nothing to accounting. The purchase order (ME21N, also with reference to the requisition) fixes supplier, quantity and price. The goods receipt (MIGO 101) adds stock and opens GR/IR; the invoice (MIRO) clears it and creates the payable; the payment (F110) and the bank statement (FF67) close the cycle.</p>
<h3>Valuation</h3>
<p>With a <b>standard price (S)</b> stock is valued at a fixed price: differences between order price and standard go to 52100000 Price differences. With a <b>moving average price (V)</b> every receipt recomputes the price: (stock value + receipt value) / total quantity; for instance 100 units at 5 plus 100 at 7 give 6. In Zelbo raw materials and trading goods use V, finished goods S.</p>
<h3>Account determination (OBYC)</h3>
<table><tr><th>Key</th><th>Meaning</th><th>Account in Zelbo</th></tr>
<tr><td>BSX</td><td>Inventory, by valuation class</td><td>13100000 raw materials (3000), 13200000 finished goods (7920), 13300000 trading goods (3100)</td></tr>
<tr><td>WRX</td><td>GR/IR clearing</td><td>21700000</td></tr>
<tr><td>PRD</td><td>Price differences</td><td>52100000</td></tr>
<tr><td>GBB</td><td>Offsetting entries of movements</td><td>51100000 consumption, 53100000 scrapping, 53000000 inventory differences, 19900000 initial entry, 50000000 cost of goods sold</td></tr></table>
<h3>GR/IR</h3>
<p>At goods receipt: debit inventory / credit 21700000 GR/IR at the order price. At the invoice: debit 21700000 and input tax / credit supplier. A credit balance means goods received not yet invoiced, a debit balance goods invoiced not yet received; at month end it is analysed with FBL3N.</p>
<h3>Main movements</h3>
<ul><li>101 goods receipt for a purchase order or a production order; 102 its reversal (in Zelbo with MBST).</li>
<li>201 issue to a cost center; 261 issue to an order.</li>
<li>311 transfer between storage locations of the same plant: no accounting entry.</li>
<li>551 scrapping; 561 initial stock entry (migration).</li>
<li>601 goods issue for a delivery (VL01N / VL02N).</li>
<li>701 / 702 inventory differences up or down, to 53000000.</li></ul>
<p>MMBE shows stock by plant and storage location, MB51 the material documents.</p>
<h3>Three-way match and tolerances</h3>
<p>MIRO compares order, goods receipt and invoice. In Zelbo an invoiced quantity above the quantity received, or a price variance beyond 10%, puts the invoice under <b>payment block R</b>: F110 leaves it out until MRBR releases it.</p>`,
    },
  },
  {
    id: 'sd',
    icon: '🛒',
    proc: 'o2c',
    t: { it: 'Vendite e distribuzione (SD)', en: 'Sales and distribution (SD)' },
    sub: {
      it: 'O2C, prezzi, disponibilità, consegna, fatturazione',
      en: 'O2C, pricing, availability, delivery, billing',
    },
    tx: ['VA01', 'VA05', 'VL01N', 'VL02N', 'VF01', 'VF11', 'VKM1'],
    body: {
      it: html`<p>Vendite e distribuzione gestisce il ciclo dall'ordine del cliente all'incasso: ordine, controlli, consegna, uscita merci, fattura e integrazione con la contabilità.</p>
<h3>Struttura organizzativa</h3>
<p>L'<b>area vendite</b> è la combinazione di organizzazione commerciale, canale di distribuzione e settore merceologico; ogni ordine appartiene a un'area vendite. In Zelbo l'organizzazione commerciale coincide con il codice società.</p>
<h3>Order-to-cash</h3>
<p>Ordine cliente (VA01) → eventuale rilascio del credito (VKM1) → consegna (VL01N) → uscita merci (VL02N, oppure direttamente in VL01N) → fattura (VF01) → incasso (FF67 o F-28) → solleciti (F150). VA05 elenca gli ordini con il loro stato; VF11 annulla una fattura.</p>
<h3>Determinazione prezzi</h3>
<p>La tecnica delle condizioni calcola il prezzo da tipi condizione in uno schema: PR00 prezzo, K007 sconto cliente, MWST imposta. In Zelbo netto = quantità × PR00 × (1 − K007%) e imposta = netto × aliquota, con aliquota 0 per i clienti esteri. Esempio: PR00 100 × 5 pezzi con K007 3% = 500 − 15 = 485.</p>
<h3>Controlli all'ordine</h3>
<p>Il controllo di disponibilità (ATP) confronta la quantità richiesta con lo stock meno quanto già promesso ad altri ordini; in Zelbo il risultato è solo informativo e l'ordine viene salvato comunque. Il controllo credito somma partite aperte, ordini aperti e il nuovo ordine: oltre il limite di fido l'ordine è bloccato finché VKM1 non lo rilascia.</p>
<h3>Integrazione contabile</h3>
<p>L'uscita merci (601) registra Dare 50000000 Costo del venduto / Avere magazzino (13200000 prodotti finiti o 13300000 merci). La fattura registra Dare cliente 12100000 / Avere ricavi e 22000000 IVA a debito. Il conto ricavi viene dalla determinazione conti (VKOA); in Zelbo è 41000000 per i clienti italiani, 41000100 per gli esteri e 41100000 per le società del gruppo. Il controllo copia definisce quali documenti nascono da quali: la consegna dall'ordine, la fattura dalla consegna.</p>`,
      en: html`<p>Sales and distribution manages the cycle from the customer's order to cash: order, checks, delivery, goods issue, billing and the integration with accounting.</p>
<h3>Organizational structure</h3>
<p>The <b>sales area</b> is the combination of sales organization, distribution channel and division; every order belongs to a sales area. In Zelbo the sales organization equals the company code.</p>
<h3>Order-to-cash</h3>
<p>Sales order (VA01) → credit release if needed (VKM1) → delivery (VL01N) → goods issue (VL02N, or directly in VL01N) → billing (VF01) → payment (FF67 or F-28) → dunning (F150). VA05 lists the orders with their status; VF11 cancels a billing document.</p>
<h3>Pricing</h3>
<p>The condition technique computes the price from condition types in a pricing procedure: PR00 price, K007 customer discount, MWST tax. In Zelbo net = quantity × PR00 × (1 − K007%) and tax = net × rate, the rate being 0 for foreign customers. Example: PR00 100 × 5 units with K007 3% = 500 − 15 = 485.</p>
<h3>Order checks</h3>
<p>The availability check (ATP) compares the quantity requested with the stock less what other orders have already been promised; in Zelbo the result only informs and the order is saved all the same. The credit check adds open items, open orders and the new order: above the credit limit the order is blocked until VKM1 releases it.</p>
<h3>Accounting integration</h3>
<p>The goods issue (601) posts debit 50000000 Cost of goods sold / credit inventory (13200000 finished goods or 13300000 trading goods). The billing document posts debit customer 12100000 / credit revenue and 22000000 Output tax. The revenue account comes from account determination (VKOA); in Zelbo it is 41000000 for domestic customers, 41000100 for foreign ones and 41100000 for group companies. Copy control defines which documents arise from which: the delivery from the order, the billing document from the delivery.</p>`,
    },
  },
  {
    id: 'pp',
    icon: '🏭',
    proc: 'p2m',
    t: { it: 'Produzione (PP)', en: 'Production planning (PP)' },
    sub: {
      it: 'Distinta base, ciclo, ordine, conferma',
      en: 'BOM, routing, order, confirmation',
    },
    tx: ['CS01', 'CA01', 'CO01', 'CO11N', 'COOIS', 'CK11N'],
    body: {
      it: html`<p>La pianificazione della produzione trasforma i fabbisogni in ordini di produzione, li esegue e ne registra consumi, attività e prodotti.</p>
<h3>Dati anagrafici</h3>
<p>La <b>distinta base</b> (CS01) elenca i componenti e le quantità per un'unità di prodotto; il <b>ciclo di lavoro</b> (CA01) le operazioni, ognuna con il centro di lavoro, il tipo attività e le ore. Il <b>centro di lavoro</b> è collegato al controlling tramite un centro di costo e i suoi tipi attività: in Zelbo il centro PROD con LAB e MAC. Per esempio FG201 Ventilatore industriale richiede 3,5 kg di RM101, un RM102, un RM103 e un RM104, con 1,5 ore LAB e 0,5 ore MAC.</p>
<h3>Plan-to-produce</h3>
<p>L'MRP calcola i fabbisogni e propone ordini pianificati, che diventano ordini di produzione (CO01) e vengono rilasciati. La conferma (CO11N) registra le ore e, con il <b>prelievo retroattivo</b> (backflush), preleva i componenti al momento della conferma (261); con l'entrata merci carica il prodotto finito (101). COOIS mostra gli ordini e il loro stato; la liquidazione (KO88) chiude il ciclo. In Zelbo un ordine non rilasciato (stato CRTD) non si può confermare.</p>
<h3>Integrazione CO</h3>
<p>Ogni passo porta costi sull'ordine: componenti, attività dei centri di lavoro e, in accredito, il prodotto a costo standard. Il saldo dell'ordine è quindi lo scostamento di produzione, che KO88 liquida su 52300000.</p>`,
      en: html`<p>Production planning turns requirements into production orders, carries them out and records their consumption, activities and products.</p>
<h3>Master data</h3>
<p>The <b>bill of materials</b> (CS01) lists the components and quantities for one unit of product; the <b>routing</b> (CA01) the operations, each with its work center, activity type and hours. The <b>work center</b> is linked to controlling through a cost center and its activity types: in Zelbo the center PROD with LAB and MAC. For instance FG201 Industrial fan needs 3.5 kg of RM101, one RM102, one RM103 and one RM104, with 1.5 hours LAB and 0.5 hours MAC.</p>
<h3>Plan-to-produce</h3>
<p>MRP computes requirements and proposes planned orders, which become production orders (CO01) and are released. The confirmation (CO11N) records the hours and, with <b>backflush</b>, issues the components at confirmation (261); with the goods receipt it adds the finished product (101). COOIS shows the orders and their status; settlement (KO88) closes the cycle. In Zelbo an order not released (status CRTD) cannot be confirmed.</p>
<h3>CO integration</h3>
<p>Every step brings costs to the order: components, work-center activities and, as a credit, the product at standard cost. The order's balance is therefore the production variance, which KO88 settles to 52300000.</p>`,
    },
  },
  {
    id: 'psm',
    icon: '🏛',
    proc: 'fm',
    t: {
      it: 'Settore pubblico – Funds Management',
      en: 'Public sector – Funds Management',
    },
    sub: {
      it: 'Stanziamenti, variazioni, prenotazioni, impegni, AVC',
      en: 'Budget, changes, earmarks, commitments, AVC',
    },
    tx: ['FMBB', 'FMX1', 'FMZ1', 'FMRP', 'FB60'],
    body: {
      it: html`<p>Funds Management (PSM-FM) aggiunge alla contabilità la dimensione del bilancio autorizzato tipica della pubblica amministrazione: ogni spesa deve trovare copertura in uno stanziamento, e il sistema lo controlla prima di registrarla. Gli stessi concetti valgono per la gestione del programma annuale di una scuola o di un ente locale.</p>
<h3>Oggetti</h3>
<p>Il <b>centro fondi</b> è l'unità che gestisce il budget (in Zelbo FC-ADM Amministrazione, FC-IT Sistemi informativi, FC-COMM Commerciale e marketing); la <b>posta impegni</b> classifica la spesa (in Zelbo SERVIZI, BENI, PERSONALE e altre); seguono il <b>fondo</b> e l'<b>area funzionale</b>. La derivazione FMDERIVE ricava centro fondi e posta dalla riga contabile: in Zelbo il centro fondi dal centro di costo e la posta dal conto.</p>
<h3>Ciclo della spesa</h3>
<table><tr><th>Pubblica amministrazione</th><th>Oggetto FM</th><th>Transazione in Zelbo</th></tr>
<tr><td>Stanziamento iniziale</td><td>Budget originale</td><td>FMBB tipo ORIG</td></tr>
<tr><td>Variazione in aumento, in diminuzione, storno</td><td>Supplemento, restituzione, trasferimento</td><td>FMBB SUPL / RETN / TRAN</td></tr>
<tr><td>Prenotazione di spesa</td><td>Prenotazione fondi</td><td>FMX1</td></tr>
<tr><td>Impegno giuridico</td><td>Impegno fondi</td><td>FMZ1</td></tr>
<tr><td>Liquidazione (fattura)</td><td>Consuntivo</td><td>FB60 con il campo impegno</td></tr>
<tr><td>Pagamento (mandato)</td><td>Pagamento</td><td>F-53 / F110</td></tr></table>
<h3>Controllo disponibilità (AVC)</h3>
<p>Disponibile = budget − impegni aperti − consuntivo. Una prenotazione o un impegno riducono la disponibilità subito; una fattura che consuma un impegno la lascia invariata, perché la spesa passa da impegno a consuntivo. In Zelbo una registrazione oltre il disponibile viene rifiutata con «Controllo disponibilità (AVC): budget superato…»; FMRP mostra budget, impegni, consuntivo e disponibile per centro fondi e posta.</p>`,
      en: html`<p>Funds Management (PSM-FM) adds to accounting the authorized-budget dimension of public administration: every expense must be covered by a budget, and the system checks it before posting. The same ideas apply to managing the annual budget of a school or a local authority.</p>
<h3>Objects</h3>
<p>The <b>funds center</b> is the unit that manages the budget (in Zelbo FC-ADM Administration, FC-IT Information systems, FC-COMM Sales and marketing); the <b>commitment item</b> classifies the expense (in Zelbo SERVIZI services, BENI goods, PERSONALE personnel and others); then come the <b>fund</b> and the <b>functional area</b>. Derivation (FMDERIVE) obtains funds center and commitment item from the accounting line: in Zelbo the funds center from the cost center and the commitment item from the account.</p>
<h3>Spending cycle</h3>
<table><tr><th>Public administration</th><th>FM object</th><th>Transaction in Zelbo</th></tr>
<tr><td>Original appropriation</td><td>Original budget</td><td>FMBB type ORIG</td></tr>
<tr><td>Increase, decrease, transfer</td><td>Supplement, return, transfer</td><td>FMBB SUPL / RETN / TRAN</td></tr>
<tr><td>Spending reservation</td><td>Earmarked funds</td><td>FMX1</td></tr>
<tr><td>Legal commitment</td><td>Funds commitment</td><td>FMZ1</td></tr>
<tr><td>Invoice (actual)</td><td>Actual</td><td>FB60 with the commitment field</td></tr>
<tr><td>Payment order</td><td>Payment</td><td>F-53 / F110</td></tr></table>
<h3>Availability control (AVC)</h3>
<p>Available = budget − open commitments − actuals. An earmark or a commitment reduces availability at once; an invoice that consumes a commitment leaves it unchanged, because the expense moves from commitment to actual. In Zelbo a posting beyond what is available is refused with «Availability control: budget exceeded…»; FMRP shows budget, commitments, actuals and availability by funds center and commitment item.</p>`,
    },
  },
  {
    id: 'hcm',
    icon: '👥',
    proc: 'h2r',
    t: { it: 'Risorse umane e payroll', en: 'Human resources and payroll' },
    sub: {
      it: 'Infotipi, payroll, integrazione FI/CO, SuccessFactors',
      en: 'Infotypes, payroll, FI/CO integration, SuccessFactors',
    },
    tx: ['PA30', 'PC00', 'PA20'],
    body: {
      it: html`<p>L'anagrafica del personale è organizzata in <b>infotipi</b>: 0000 azioni (assunzione, uscita), 0001 assegnazione organizzativa (società, unità, posizione, <b>centro di costo</b>), 0002 dati personali, 0008 retribuzione di base, 0009 coordinate bancarie. La gestione organizzativa descrive unità, posizioni e relazioni; SAP SuccessFactors è la suite cloud che oggi copre gran parte di questi processi, con il payroll spesso ancora in S/4HANA. In Zelbo PA30 assume o modifica un dipendente (nome, unità, posizione, centro di costo, lordo mensile, data di inizio) e PA20 elenca il personale.</p>
<h3>Payroll e FI</h3>
<p>Il payroll calcola per ogni dipendente lordo, contributi, ritenute e netto, poi trasferisce il risultato in contabilità con i costi sui centri di costo. In Zelbo PC00 elabora il mese con contributi dipendente 9,19% del lordo, ritenute fiscali semplificate 23% di (lordo − contributi) e contributi azienda 30% del lordo; il documento (tipo HR) addebita 61000000 Salari e 61100000 Oneri sociali per centro di costo e accredita 23000000 Debiti verso dipendenti, 23100000 Ritenute e 23200000 Istituti previdenziali. Lo stesso mese non si elabora due volte.</p>`,
      en: html`<p>Personnel master data is organized in <b>infotypes</b>: 0000 actions (hiring, leaving), 0001 organizational assignment (company code, unit, position, <b>cost center</b>), 0002 personal data, 0008 basic pay, 0009 bank details. Organizational management describes units, positions and their relations; SAP SuccessFactors is the cloud suite that now covers most of these processes, with payroll often still in S/4HANA. In Zelbo PA30 hires or changes an employee (name, unit, position, cost center, monthly gross, start date) and PA20 lists the staff.</p>
<h3>Payroll and FI</h3>
<p>Payroll computes for each employee gross pay, contributions, withholding tax and net pay, then transfers the result to accounting with the costs on cost centers. In Zelbo PC00 runs the month with employee contributions of 9.19% of gross, simplified withholding tax of 23% of (gross − contributions) and employer contributions of 30% of gross; the document (type HR) debits 61000000 Salaries and 61100000 Social security costs by cost center and credits 23000000 Payroll payables, 23100000 Withholding tax and 23200000 Social security payables. The same month is not run twice.</p>`,
    },
  },
  {
    id: 'gr',
    icon: '🌐',
    proc: 'group',
    t: { it: 'Consolidato di gruppo', en: 'Group reporting' },
    sub: {
      it: 'Trading partner, conversione, eliminazioni',
      en: 'Trading partner, translation, eliminations',
    },
    tx: ['CXE', 'FB70', 'FB60', 'FAGL_FCV'],
    body: {
      it: html`<p>Il bilancio consolidato presenta il gruppo come un'unica impresa. I passi sono la raccolta dei dati delle società, la <b>conversione in valuta</b> di gruppo (di norma lo stato patrimoniale al cambio di chiusura e il conto economico al cambio medio, con la differenza a riserva) e le <b>eliminazioni</b> dei rapporti interni: crediti e debiti, ricavi e costi tra società del gruppo. La chiave di abbinamento è il <b>trading partner</b>, la società del gruppo controparte, registrata su ogni riga intercompany. In Zelbo il cliente 10900001 è la società 1710 e il fornitore 10900002 è la 1010, entrambi con trading partner: le fatture tra loro (FB70 da una parte, FB60 dall'altra) portano il partner. Il report CXE somma le società 1010 e 1710 convertite in EUR (semplificando, con un unico cambio di chiusura) ed elimina le righe con partner; se le due società non hanno registrato gli stessi importi, il residuo della voce infragruppo indica differenze da riconciliare.</p>`,
      en: html`<p>Consolidated statements present the group as one enterprise. The steps are collecting the company codes' data, <b>currency translation</b> into the group currency (usually the balance sheet at the closing rate and the P&amp;L at the average rate, the difference going to reserves) and the <b>eliminations</b> of internal relations: receivables and payables, revenue and expenses between group companies. The matching key is the <b>trading partner</b>, the group company on the other side, recorded on every intercompany line. In Zelbo customer 10900001 is company 1710 and supplier 10900002 is 1010, both with a trading partner: the invoices between them (FB70 on one side, FB60 on the other) carry the partner. Report CXE adds company codes 1010 and 1710 translated to EUR (simplified, with a single closing rate) and eliminates the lines with a partner; when the two companies have not posted the same amounts, the residual of the intercompany item shows differences to reconcile.</p>`,
    },
  },
  {
    id: 'basis',
    icon: '🔐',
    t: { it: 'Utenti, ruoli e autorizzazioni', en: 'Users, roles and authorizations' },
    sub: { it: 'SU01, PFCG, ruoli business', en: 'SU01, PFCG, business roles' },
    tx: ['SU01', 'PFCG', 'SM20'],
    body: {
      it: html`<p>In S/4HANA l'accesso si governa con i <b>ruoli business</b> (per esempio SAP_BR_GL_ACCOUNTANT, contabile generale): un ruolo contiene il catalogo delle app, gli spazi e le pagine del launchpad e le autorizzazioni. Le autorizzazioni si basano su <b>oggetti di autorizzazione</b> con i loro campi (per esempio la transazione, la società, l'attività). Per le integrazioni si usano <b>utenti di comunicazione</b>, come API_USER in Zelbo, che non accedono alle app ma solo alle API. Prova tu: accedi come SALES e apri FB50, che ti viene negata con il messaggio di autorizzazione; poi accedi come GL_ACC e registra lo stesso documento. L'utente ADMIN crea gli utenti con SU01, PFCG mostra ruoli e autorizzazioni e SM20 il registro delle attività. La <b>separazione dei compiti</b> (segregation of duties) evita che la stessa persona crei un fornitore, registri la sua fattura e la paghi.</p>`,
      en: html`<p>In S/4HANA access is governed by <b>business roles</b> (for instance SAP_BR_GL_ACCOUNTANT, general ledger accountant): a role contains the app catalog, the launchpad spaces and pages and the authorizations. Authorizations rest on <b>authorization objects</b> with their fields (the transaction, the company code, the activity, for instance). Integrations use <b>communication users</b>, such as API_USER in Zelbo, which reach no apps but only the APIs. Try it: log on as SALES and open FB50, which is refused with the authorization message; then log on as GL_ACC and post the same document. The ADMIN user creates users with SU01, PFCG shows roles and authorizations and SM20 the activity log. <b>Segregation of duties</b> keeps one person from creating a supplier, posting its invoice and paying it.</p>`,
    },
  },
  {
    id: 'integration',
    icon: '🔌',
    t: { it: 'Integrazioni: OData e SOAP', en: 'Integrations: OData and SOAP' },
    sub: {
      it: 'API, CSRF, $filter, deep insert, WSDL',
      en: 'APIs, CSRF, $filter, deep insert, WSDL',
    },
    tx: [],
    body: {
      it: html`<p>Le integrazioni collegano S/4HANA ad altri sistemi tramite API pubbliche e rilasciate, descritte nel SAP Business Accelerator Hub. Zelbo simula alcune di queste API sugli stessi dati delle transazioni.</p>
<h3>Principi</h3>
<ul><li><b>OData V2</b>: i servizi classici <span class="mono">API_…_SRV</span> del gateway, usati da Fiori e dalle integrazioni.</li>
<li><b>OData V4</b>: i servizi RAP, con percorsi del tipo <span class="mono">…/srvd_a2x/…/0001</span>.</li>
<li><b>SOAP</b>: i servizi enterprise XML descritti da un WSDL.</li>
<li><b>Scenari di comunicazione</b>: nel cloud un'API si attiva con un communication arrangement, che lega scenario, sistema esterno e utente di comunicazione.</li></ul>
<h3>OData in Zelbo</h3>
<ul><li>Base V2: <span class="mono">/sap/opu/odata/sap/API_BUSINESS_PARTNER/A_BusinessPartner</span></li>
<li>Base V4: <span class="mono">/sap/opu/odata4/sap/api_sales_order_srv/srvd_a2x/sap/api_sales_order_srv/0001/A_SalesOrder</span></li>
<li>Autenticazione Basic con API_USER e la password demo, client con <span class="mono">sap-client=100</span>.</li>
<li>Opzioni: $filter (eq, ne, gt, ge, lt, le, and, or, substringof/contains, startswith), $select, $orderby, $top, $skip, $expand, $inlinecount (V2) / $count (V4), /$count, /$metadata.</li>
<li>Formati V2: date <span class="mono">/Date(ms)/</span>, decimali come stringhe, la risposta in <span class="mono">d.results</span>. V4: la risposta in <span class="mono">value</span> e tipi nativi.</li></ul>
<h3>Token CSRF</h3>
<p>Ogni richiesta che modifica (POST, PATCH) richiede un token CSRF: lo si ottiene con una GET e l'header <span class="mono">x-csrf-token: Fetch</span>, lo si rimanda nell'header della modifica. Senza token la risposta è 403 «CSRF token validation failed».</p>
<h3>Deep insert</h3>
<p>Un deep insert crea testata e posizioni in una sola richiesta. Per esempio POST su A_SalesOrder con il corpo <span class="mono">{"SoldToParty":"10200002","to_Item":{"results":[{"Material":"FG201","RequestedQuantity":"3"}]}}</span>. La risposta contiene l'ordine creato e l'header <span class="mono">sap-message</span> con il messaggio della transazione.</p>
<h3>SOAP</h3>
<p>Il WSDL si legge aggiungendo <span class="mono">?wsdl</span> all'indirizzo del servizio. JournalEntryCreateRequestConfirmation registra una scrittura con righe Item (Co.Ge.), CreditorItem (fornitore) e DebtorItem (cliente); in Zelbo la conferma è sincrona. Gli errori applicativi tornano nel Log della conferma con SeverityCode 3, quelli tecnici come SOAP Fault.</p>
<h3>Esercizio</h3>
<ol><li>Crea un ordine cliente con POST su A_SalesOrder e ritrovalo in VA05.</li>
<li>Crea la consegna con POST su A_OutbDeliveryHeader e registra l'uscita merci con la funzione PostGoodsIssue.</li>
<li>Registra una scrittura via SOAP e leggila con A_JournalEntryItemBasic filtrando per AccountingDocument.</li></ol>`,
      en: html`<p>Integrations connect S/4HANA with other systems through public, released APIs, described in the SAP Business Accelerator Hub. Zelbo simulates some of these APIs over the same data as the transactions.</p>
<h3>Principles</h3>
<ul><li><b>OData V2</b>: the classic gateway services <span class="mono">API_…_SRV</span>, used by Fiori and by integrations.</li>
<li><b>OData V4</b>: the RAP services, with paths of the form <span class="mono">…/srvd_a2x/…/0001</span>.</li>
<li><b>SOAP</b>: the XML enterprise services described by a WSDL.</li>
<li><b>Communication scenarios</b>: in the cloud an API is activated by a communication arrangement, which ties scenario, outside system and communication user together.</li></ul>
<h3>OData in Zelbo</h3>
<ul><li>V2 base: <span class="mono">/sap/opu/odata/sap/API_BUSINESS_PARTNER/A_BusinessPartner</span></li>
<li>V4 base: <span class="mono">/sap/opu/odata4/sap/api_sales_order_srv/srvd_a2x/sap/api_sales_order_srv/0001/A_SalesOrder</span></li>
<li>Basic authentication with API_USER and the demo password, client with <span class="mono">sap-client=100</span>.</li>
<li>Options: $filter (eq, ne, gt, ge, lt, le, and, or, substringof/contains, startswith), $select, $orderby, $top, $skip, $expand, $inlinecount (V2) / $count (V4), /$count, /$metadata.</li>
<li>V2 formats: dates <span class="mono">/Date(ms)/</span>, decimals as strings, the reply in <span class="mono">d.results</span>. V4: the reply in <span class="mono">value</span> and native types.</li></ul>
<h3>CSRF token</h3>
<p>Every changing request (POST, PATCH) needs a CSRF token: fetch it with a GET and the header <span class="mono">x-csrf-token: Fetch</span>, send it back in the header of the change. Without the token the reply is 403 «CSRF token validation failed».</p>
<h3>Deep insert</h3>
<p>A deep insert creates header and items in one request. For instance POST to A_SalesOrder with the body <span class="mono">{"SoldToParty":"10200002","to_Item":{"results":[{"Material":"FG201","RequestedQuantity":"3"}]}}</span>. The reply holds the order created and the header <span class="mono">sap-message</span> with the transaction's message.</p>
<h3>SOAP</h3>
<p>The WSDL is read by adding <span class="mono">?wsdl</span> to the service's address. JournalEntryCreateRequestConfirmation posts an entry with Item (G/L), CreditorItem (supplier) and DebtorItem (customer) lines; in Zelbo the confirmation is synchronous. Application errors come back in the confirmation's Log with SeverityCode 3, technical ones as a SOAP Fault.</p>
<h3>Exercise</h3>
<ol><li>Create a sales order by POST to A_SalesOrder and find it in VA05.</li>
<li>Create the delivery by POST to A_OutbDeliveryHeader and post the goods issue with the function PostGoodsIssue.</li>
<li>Post an entry by SOAP and read it with A_JournalEntryItemBasic filtered by AccountingDocument.</li></ol>`,
    },
  },
  {
    id: 'glossary',
    icon: '🔤',
    t: { it: 'Glossario', en: 'Glossary' },
    body: { it: '', en: '' },
  },
  {
    id: 'exercises',
    icon: '🧪',
    t: { it: 'Esercizi guidati', en: 'Guided exercises' },
    body: { it: '', en: '' },
  },
  {
    id: 'about',
    icon: 'ℹ',
    t: { it: 'Informazioni su Zelbo', en: 'About Zelbo' },
    body: {
      it: html`<p><b>Zelbo</b> è un simulatore didattico di un sistema ERP, pensato per studenti e docenti che preparano le certificazioni SAP S/4HANA. È realizzato da Vantrel. Un unico motore, scritto in C++, esegue transazioni, registrazioni e report: lo stesso motore gira nell'eseguibile portable per Windows e, compilato in WebAssembly per il browser, nella demo online.</p>
<h3>Cosa è e cosa non è</h3>
<p>Zelbo riproduce la logica, gli oggetti e i nomi di transazioni, tabelle e API di SAP a scopo di formazione. Non contiene codice, dati o schermate di SAP e non è un prodotto SAP. Alcuni calcoli sono semplificati (imposte, payroll, conversione valuta), e ogni semplificazione è sempre spiegata sotto «Come è stato calcolato» nel risultato della transazione.</p>
<h3>Versione portable</h3>
<p>Avvia <span class="mono">Zelbo.exe</span>: il programma apre il browser su <span class="mono">http://localhost:4300</span>. I dati stanno nella cartella <span class="mono">data</span> accanto all'eseguibile, un file JSON per client: copialo per fare un backup o per consegnare un esercizio. Opzioni: <span class="mono">--port 5000</span> per un'altra porta, <span class="mono">--no-browser</span> per non aprire il browser, <span class="mono">--tab</span> per aprire una scheda invece di una finestra.</p>
<p>Un nuovo client si crea con <b>Nuova istanza</b> nella pagina di accesso: numero client di 3 cifre, società e dati simulati, importati da CSV o vuoti. Per ripartire con dati nuovi se ne crea un altro; ogni client ha il suo file nella cartella <span class="mono">data</span>.</p>
<h3>Roadmap</h3>
<ul><li>OData batch ($batch) e un'API OData V4 per le fatture fornitore.</li>
<li>MRP (MD01N) e ordini pianificati.</li>
<li>Document splitting e reporting per segmento.</li>
<li>Contratti, record info e strategia di rilascio degli ordini d'acquisto.</li>
<li>Material ledger con actual costing.</li>
<li>PSM: mandati e reversali, fatturazione elettronica (SDI).</li>
<li>Aula virtuale con un client per studente e una dashboard per il docente.</li></ul>`,
      en: html`<p><b>Zelbo</b> is an educational simulator of an ERP system, made for students and teachers preparing the SAP S/4HANA certifications. It is made by Vantrel. One engine, written in C++, runs the transactions, postings and reports: the same engine runs in the portable Windows executable and, compiled to WebAssembly for the browser, in the online demo.</p>
<h3>What it is and isn't</h3>
<p>Zelbo reproduces SAP's logic, objects and the names of its transactions, tables and APIs for training. It contains none of SAP's code, data or screens and is not an SAP product. Some calculations are simplified (tax, payroll, currency translation), and every simplification is always explained under «How it was calculated» in the transaction's result.</p>
<h3>Portable edition</h3>
<p>Run <span class="mono">Zelbo.exe</span>: the program opens the browser at <span class="mono">http://localhost:4300</span>. The data live in the folder <span class="mono">data</span> next to the executable, one JSON file per client: copy it to back up or to hand in an exercise. Options: <span class="mono">--port 5000</span> for another port, <span class="mono">--no-browser</span> not to open the browser, <span class="mono">--tab</span> to open a tab instead of a window.</p>
<p>A new client is created with <b>New instance</b> on the logon screen: a 3-digit client number, the company and simulated, CSV-imported or empty data. To start again with fresh data, create another one; each client has its own file in the folder <span class="mono">data</span>.</p>
<h3>Roadmap</h3>
<ul><li>OData batch ($batch) and a supplier-invoice OData V4 API.</li>
<li>MRP (MD01N) and planned orders.</li>
<li>Document splitting and segment reporting.</li>
<li>Contracts, info records and purchase order release strategy.</li>
<li>Material ledger with actual costing.</li>
<li>PSM payment orders and receipts, e-invoicing (SDI).</li>
<li>A virtual classroom with a client per student and a teacher dashboard.</li></ul>`,
    },
  },
];
