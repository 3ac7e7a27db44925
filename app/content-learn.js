'use strict';
// The course material besides the manual: glossary, chapter quizzes, certification outlines,
// guided exercises, process diagrams and the questions and answers the tutor ranks first. Plain
// global constants, loaded after content-ui.js and content-manual.js and before the application.
//
// Every text is a text object {it, en} or a text list {it: [...], en: [...]}, without markup.
// What ties the material to the program, and must change with it: the transaction codes of
// exercises, diagram steps and answers are the catalog's; an exercise counts as done when each
// of its codes is in the activity log, which records every transaction but the reports, so an
// exercise names only codes that change data; quiz chapters are manual chapter ids; the accounts,
// partners and materials cited are those of the demo client.

// [term, Italian definition, English definition]; the glossary page sorts them by term.
const GLOSSARY = [
  [
    'ACDOCA',
    'Tabella del giornale universale: una riga per ogni riga contabile con tutti gli attributi FI, CO e logistici.',
    'Universal journal table: one row per accounting line with all FI, CO and logistics attributes.',
  ],
  [
    'AVC',
    'Availability Control: controllo della disponibilità del budget in Funds Management, per centro fondi e posta impegni.',
    'Availability Control: budget availability check in Funds Management, per funds center and commitment item.',
  ],
  [
    'BP – Business Partner',
    'Anagrafica unica per clienti, fornitori e altri partner, con i ruoli.',
    'Single master record for customers, suppliers and other partners, with roles.',
  ],
  [
    'Classe di valorizzazione',
    'Raggruppa i materiali con gli stessi conti di magazzino (OBYC, chiave BSX).',
    'Valuation class: groups materials with the same inventory accounts (OBYC, key BSX).',
  ],
  [
    'Conto di riconciliazione',
    'Conto Co.Ge. che riassume un partitario (clienti, fornitori, cespiti); non registrabile direttamente.',
    'Reconciliation account: G/L account summarizing a subledger (customers, suppliers, assets); not directly postable.',
  ],
  [
    'Costo del venduto (COGS)',
    'Valore di magazzino dei prodotti venduti, registrato all\'uscita merci.',
    'Cost of goods sold: inventory value of sold products, posted at goods issue.',
  ],
  [
    'CSRF token',
    'Token anti-contraffazione richiesto da OData per le richieste di modifica.',
    'Anti-forgery token required by OData for change requests.',
  ],
  [
    'Document splitting',
    'Suddivisione delle righe per segmento/profit center per i bilanci parziali.',
    'Splitting of lines by segment/profit center for partial balance sheets.',
  ],
  [
    'Elemento di costo secondario',
    'Conto usato solo nel CO per le allocazioni interne (cat. 21, 42, 43).',
    'Secondary cost element: account used only in CO for internal allocations (cat. 21, 42, 43).',
  ],
  [
    'EM/FR (GR/IR)',
    'Conto transitorio entrata merci/fattura ricevuta: si apre all\'entrata merci e si chiude con la fattura.',
    'Goods receipt/invoice receipt clearing account: opened at receipt, cleared by the invoice.',
  ],
  [
    'Fiori',
    'L\'esperienza utente di SAP basata sui ruoli, con app e launchpad.',
    'SAP\'s role-based user experience with apps and launchpad.',
  ],
  [
    'Giornale universale',
    'Il modello dati unico di S/4HANA in cui FI e CO coincidono.',
    'Universal journal: S/4HANA\'s single data model where FI and CO coincide.',
  ],
  [
    'Leading ledger (0L)',
    'Ledger principale che segue il principio contabile di gruppo.',
    'Main ledger following the group accounting principle.',
  ],
  [
    'Margin analysis',
    'Analisi di redditività contabile nel giornale universale.',
    'Account-based profitability analysis in the universal journal.',
  ],
  [
    'Material ledger',
    'Valorizzazione del magazzino in più valute e calcolo dei costi effettivi.',
    'Inventory valuation in multiple currencies and actual costing.',
  ],
  [
    'Movimento 101/601',
    '101 = entrata merci; 601 = uscita merci per consegna.',
    '101 = goods receipt; 601 = goods issue for delivery.',
  ],
  [
    'OData',
    'Protocollo REST per le API (V2 e V4) usato da Fiori e dalle integrazioni.',
    'REST protocol for APIs (V2 and V4) used by Fiori and integrations.',
  ],
  [
    'Partita aperta',
    'Riga non ancora pareggiata (fattura non pagata, pareggio da fare).',
    'Open item: line not yet cleared (unpaid invoice, clearing to close).',
  ],
  [
    'Pareggio (clearing)',
    'Chiusura reciproca di partite che si compensano, con un documento di pareggio.',
    'Clearing: mutual closing of offsetting items with a clearing document.',
  ],
  [
    'Prezzo medio mobile (V)',
    'Ricalcolato a ogni entrata: valore totale / quantità totale.',
    'Moving average price: recalculated at each receipt: total value / total quantity.',
  ],
  [
    'Prezzo standard (S)',
    'Fisso per periodo; le differenze vanno alle differenze prezzo.',
    'Standard price: fixed per period; differences go to price differences.',
  ],
  [
    'Profit center',
    'Unità di responsabilità del risultato, derivata su ogni riga.',
    'Unit of profit responsibility, derived on each line.',
  ],
  [
    'Ripartizione (assessment)',
    'Allocazione dei costi di un centro ad altri con un elemento di costo di cat. 42.',
    'Allocation of a center\'s costs to others with cost element cat. 42.',
  ],
  [
    'SOAP',
    'Protocollo di web service XML con WSDL, usato dai servizi enterprise.',
    'XML web service protocol with WSDL, used by enterprise services.',
  ],
  [
    'Stanziamento',
    'Budget autorizzato per centro fondi e posta impegni (FM).',
    'Authorized budget per funds center and commitment item (FM).',
  ],
  [
    'Impegno',
    'Obbligo giuridico di spesa verso un terzo che riduce la disponibilità (FM).',
    'Legal spending commitment to a third party that reduces availability (FM).',
  ],
  [
    'Tipo documento',
    'Classifica il documento (SA, KR, DR…) e ne determina la numerazione.',
    'Document type: classifies the document (SA, KR, DR…) and drives numbering.',
  ],
  [
    'Trading partner',
    'Società controparte del gruppo, usata per le eliminazioni intercompany.',
    'Group counterparty company, used for intercompany eliminations.',
  ],
  [
    'Clean core',
    'Strategia di estensione senza modificare il nucleo standard.',
    'Extension strategy without modifying the standard core.',
  ],
  [
    'SAP Activate',
    'Metodologia di progetto: Discover, Prepare, Explore, Realize, Deploy, Run.',
    'Project methodology: Discover, Prepare, Explore, Realize, Deploy, Run.',
  ],
  [
    'Tre vie (three-way match)',
    'Confronto ordine-entrata merci-fattura nella verifica fatture.',
    'Order-receipt-invoice comparison in invoice verification.',
  ],
  [
    'Valutazione valuta estera',
    'Rivalutazione delle partite aperte in valuta al cambio di chiusura.',
    'Revaluation of open foreign-currency items at the closing rate.',
  ],
];

// Chapter id -> questions. `a` is the index of the right option in `o`, the same in both
// languages; the options are shown in stored order, labelled A to D.
const QUIZ = {
  overview: [
    {
      q: {
        it: 'Quale tabella contiene il giornale universale in S/4HANA?',
        en: 'Which table holds the universal journal in S/4HANA?',
      },
      o: {
        it: ['BKPF', 'ACDOCA', 'BSEG', 'COEP'],
        en: ['BKPF', 'ACDOCA', 'BSEG', 'COEP'],
      },
      a: 1,
      e: {
        it: 'ACDOCA ha una riga per ogni riga contabile con tutti gli attributi FI, CO e logistici; le vecchie tabelle restano solo come viste.',
        en: 'ACDOCA has one row per accounting line with all FI, CO and logistics attributes; the old tables remain only as views.',
      },
    },
    {
      q: {
        it: 'In quale fase di SAP Activate si svolgono i workshop fit-to-standard?',
        en: 'In which SAP Activate phase are the fit-to-standard workshops held?',
      },
      o: {
        it: ['Prepare', 'Explore', 'Realize', 'Deploy'],
        en: ['Prepare', 'Explore', 'Realize', 'Deploy'],
      },
      a: 1,
      e: {
        it: 'Nella fase Explore si confrontano i processi standard con i requisiti e si annotano i delta.',
        en: 'In the Explore phase the standard processes are compared with the requirements and the deltas are recorded.',
      },
    },
    {
      q: { it: 'Che cosa significa «clean core»?', en: 'What does «clean core» mean?' },
      o: {
        it: [
          'Cancellare i dati vecchi prima della migrazione',
          'Estendere il sistema senza modificare il codice standard',
          'Usare solo la Cloud Public Edition',
          'Disattivare i moduli non usati',
        ],
        en: [
          'Deleting old data before migration',
          'Extending the system without modifying standard code',
          'Using the Cloud Public Edition only',
          'Switching off unused modules',
        ],
      },
      a: 1,
      e: {
        it: 'Le estensioni passano da key user, ABAP Cloud o app side-by-side con API rilasciate, così gli aggiornamenti restano semplici.',
        en: 'Extensions go through key-user tools, ABAP Cloud or side-by-side apps on released APIs, so upgrades stay simple.',
      },
    },
    {
      q: {
        it: 'Quale oggetto rappresenta l\'entità legale con un proprio bilancio?',
        en: 'Which object represents the legal entity with its own financial statements?',
      },
      o: {
        it: ['Divisione', 'Società (company code)', 'Area di controlling', 'Organizzazione commerciale'],
        en: ['Plant', 'Company code', 'Controlling area', 'Sales organization'],
      },
      a: 1,
      e: {
        it: 'La società è l\'unità legale per cui si redige il bilancio; in Zelbo sono 1010 (EUR) e 1710 (USD).',
        en: 'The company code is the legal unit for which statements are prepared; in Zelbo they are 1010 (EUR) and 1710 (USD).',
      },
    },
    {
      q: {
        it: 'Come si gestiscono clienti e fornitori in S/4HANA?',
        en: 'How are customers and suppliers maintained in S/4HANA?',
      },
      o: {
        it: [
          'Con anagrafiche separate cliente e fornitore',
          'Con il Business Partner, un\'anagrafica unica con ruoli',
          'Solo in contabilità generale',
          'Con un foglio di calcolo importato',
        ],
        en: [
          'With separate customer and vendor masters',
          'With the business partner, one record with roles',
          'In the general ledger only',
          'With an imported spreadsheet',
        ],
      },
      a: 1,
      e: {
        it: 'Il Business Partner (transazione BP) è l\'unico punto di accesso; i ruoli cliente e fornitore aggiungono i dati specifici.',
        en: 'The business partner (transaction BP) is the single entry point; the customer and supplier roles add their specific data.',
      },
    },
  ],
  'fi-gl': [
    {
      q: {
        it: 'Che cos\'è anche un conto di costo primario in S/4HANA?',
        en: 'What else is a primary expense account in S/4HANA?',
      },
      o: {
        it: ['Un conto di riconciliazione', 'Un elemento di costo', 'Un conto patrimoniale', 'Un conto statistico'],
        en: ['A reconciliation account', 'A cost element', 'A balance-sheet account', 'A statistical account'],
      },
      a: 1,
      e: {
        it: 'Nel giornale universale il conto economico di costo è anche elemento di costo primario (categoria 1), quindi richiede un oggetto CO.',
        en: 'In the universal journal the P&L expense account is also a primary cost element (category 1), so it needs a CO object.',
      },
    },
    {
      q: {
        it: 'Che cosa determina l\'intervallo di numerazione di un documento contabile?',
        en: 'What determines the number range of an accounting document?',
      },
      o: {
        it: ['Il conto', 'Il tipo documento', 'L\'utente', 'Il centro di costo'],
        en: ['The account', 'The document type', 'The user', 'The cost center'],
      },
      a: 1,
      e: {
        it: 'Ogni tipo documento ha il suo intervallo per società ed esercizio: in Zelbo un documento SA di FB50 parte da 100000001.',
        en: 'Each document type has its range per company code and fiscal year: in Zelbo an SA document from FB50 starts at 100000001.',
      },
    },
    {
      q: {
        it: 'Perché FB50 rifiuta una riga sul conto 21100000?',
        en: 'Why does FB50 reject a line on account 21100000?',
      },
      o: {
        it: ['Il periodo è chiuso', 'È un conto di riconciliazione', 'Manca il centro di costo', 'È un conto statistico'],
        en: ['The period is closed', 'It is a reconciliation account', 'The cost center is missing', 'It is a statistical account'],
      },
      a: 1,
      e: {
        it: '21100000 Debiti verso fornitori è il conto di riconciliazione del partitario fornitori: si alimenta solo da FB60, MIRO e dai pagamenti.',
        en: '21100000 Trade payables is the reconciliation account of the supplier subledger: it is fed only by FB60, MIRO and the payments.',
      },
    },
    {
      q: {
        it: 'Dove compare una registrazione FB50L nel ledger 2L?',
        en: 'Where does an FB50L posting to ledger 2L show?',
      },
      o: {
        it: ['In tutti i ledger', 'Solo nel ledger 2L', 'Solo nel leading ledger 0L', 'In nessun report'],
        en: ['In every ledger', 'Only in ledger 2L', 'Only in the leading ledger 0L', 'In no report'],
      },
      a: 1,
      e: {
        it: 'FB50L registra in un solo ledger: la rettifica compare nei report del ledger 2L (FAGLB03 con ledger 2L) e non nel leading ledger.',
        en: 'FB50L posts to one ledger only: the adjustment shows in the reports of ledger 2L (FAGLB03 with ledger 2L) and not in the leading ledger.',
      },
    },
    {
      q: {
        it: 'Con quale transazione si aprono e chiudono i periodi contabili?',
        en: 'Which transaction opens and closes posting periods?',
      },
      o: {
        it: ['OB52', 'FS00', 'FAGLGVTR', 'FB08'],
        en: ['OB52', 'FS00', 'FAGLGVTR', 'FB08'],
      },
      a: 0,
      e: {
        it: 'OB52 definisce per ogni società l\'intervallo di periodi aperti; fuori da esso ogni registrazione è rifiutata.',
        en: 'OB52 sets for each company code the range of open periods; outside it every posting is refused.',
      },
    },
    {
      q: {
        it: 'Quanto vale la somma dei saldi nel bilancio di verifica?',
        en: 'What is the sum of the balances in the trial balance?',
      },
      o: {
        it: ['L\'utile dell\'esercizio', 'Zero', 'Il totale attivo', 'Il saldo banca'],
        en: ['The year\'s profit', 'Zero', 'Total assets', 'The bank balance'],
      },
      a: 1,
      e: {
        it: 'Ogni documento è in pareggio (Dare = Avere), quindi anche la somma di tutti i saldi di FAGLB03 è zero.',
        en: 'Every document balances (debit = credit), so the sum of all balances in FAGLB03 is zero too.',
      },
    },
  ],
  'fi-ap': [
    {
      q: {
        it: 'Che cosa fa il programma pagamenti con una fattura con blocco R?',
        en: 'What does the payment run do with an invoice with block R?',
      },
      o: {
        it: ['La paga comunque', 'La esclude', 'La paga a metà', 'La storna'],
        en: ['Pays it anyway', 'Excludes it', 'Pays half of it', 'Reverses it'],
      },
      a: 1,
      e: {
        it: 'F110 mostra la partita con l\'esito «Escluso: blocco pagamento» finché MRBR non la rilascia.',
        en: 'F110 shows the item as «Excluded: payment block» until MRBR releases it.',
      },
    },
    {
      q: { it: 'Quali partite paga F110?', en: 'Which items does F110 pay?' },
      o: {
        it: [
          'Solo quelle scadute oggi',
          'Quelle in scadenza entro la prossima data di esecuzione',
          'Tutte le partite aperte',
          'Solo quelle scelte a mano',
        ],
        en: [
          'Only those due today',
          'Those due by the next run date',
          'Every open item',
          'Only those picked by hand',
        ],
      },
      a: 1,
      e: {
        it: 'Si paga ciò che scadrebbe prima del prossimo giro: in Zelbo la prossima data è per default la data di esecuzione più 7 giorni.',
        en: 'What would fall due before the next run is paid: in Zelbo the next run date defaults to the run date plus 7 days.',
      },
    },
    {
      q: {
        it: 'Che cosa succede con un pagamento parziale?',
        en: 'What happens with a partial payment?',
      },
      o: {
        it: [
          'La fattura viene pareggiata',
          'Fattura e pagamento restano entrambi aperti',
          'Si crea una nuova fattura per il residuo',
          'Il pagamento viene rifiutato',
        ],
        en: [
          'The invoice is cleared',
          'Invoice and payment both stay open',
          'A new invoice is created for the residual',
          'The payment is refused',
        ],
      },
      a: 1,
      e: {
        it: 'Con F-53 o F-28 per un importo inferiore il pagamento resta aperto accanto alla fattura, con il riferimento al documento.',
        en: 'With F-53 or F-28 for a smaller amount the payment stays open beside the invoice, referring to its document.',
      },
    },
    {
      q: {
        it: 'Dove si configurano vie di pagamento e house bank?',
        en: 'Where are payment methods and house banks configured?',
      },
      o: {
        it: ['FBZP', 'OB52', 'FS00', 'OBYC'],
        en: ['FBZP', 'OB52', 'FS00', 'OBYC'],
      },
      a: 0,
      e: {
        it: 'FBZP raccoglie la configurazione del programma pagamenti: società paganti, vie di pagamento, house bank e conti.',
        en: 'FBZP holds the payment program configuration: paying company codes, payment methods, house banks and accounts.',
      },
    },
  ],
  'fi-ar': [
    {
      q: {
        it: 'Che cosa determina il livello di sollecito?',
        en: 'What drives the dunning level?',
      },
      o: {
        it: ['L\'importo della fattura', 'I giorni di ritardo', 'Il paese del cliente', 'Il limite di fido'],
        en: ['The invoice amount', 'The days overdue', 'The customer\'s country', 'The credit limit'],
      },
      a: 1,
      e: {
        it: 'In F150 il livello 1 va da 1 a 14 giorni di ritardo, il 2 da 15 a 30, il 3 oltre 30 giorni.',
        en: 'In F150 level 1 covers 1 to 14 days overdue, level 2 from 15 to 30, level 3 over 30 days.',
      },
    },
    {
      q: {
        it: 'Dove finisce un incasso dell\'estratto conto senza riferimento?',
        en: 'Where does a statement receipt without a reference go?',
      },
      o: {
        it: ['Sul conto del cliente', 'Sul conto entrate da chiarire', 'Sui ricavi', 'Viene scartato'],
        en: ['To the customer\'s account', 'To the unassigned incoming account', 'To revenue', 'It is discarded'],
      },
      a: 1,
      e: {
        it: 'FF67 lo registra su 11001020 Banca - entrate da chiarire; poi F-28 lo sposta al cliente giusto.',
        en: 'FF67 posts it to 11001020 Bank - unassigned incoming; F-28 then moves it to the right customer.',
      },
    },
    {
      q: {
        it: 'Che cosa compone l\'esposizione creditizia di un cliente?',
        en: 'What makes up a customer\'s credit exposure?',
      },
      o: {
        it: [
          'Solo le fatture scadute',
          'Le fatture aperte e gli ordini non ancora fatturati',
          'Il fatturato dell\'anno',
          'Solo gli ordini bloccati',
        ],
        en: [
          'Overdue invoices only',
          'Open invoices and not-yet-billed orders',
          'The year\'s sales',
          'Blocked orders only',
        ],
      },
      a: 1,
      e: {
        it: 'VA01 somma partite aperte, ordini aperti e il nuovo ordine e li confronta con il limite; UKM_BP mostra l\'esposizione.',
        en: 'VA01 adds open items, open orders and the new order and compares them with the limit; UKM_BP shows the exposure.',
      },
    },
  ],
  'fi-bl': [
    {
      q: {
        it: 'Perché F110 registra su un conto transitorio e non sul conto banca?',
        en: 'Why does F110 post to a clearing account and not to the bank account?',
      },
      o: {
        it: [
          'Per evitare l\'IVA',
          'Perché l\'addebito reale arriva con l\'estratto conto',
          'Perché il conto banca è bloccato',
          'Per i pagamenti in valuta',
        ],
        en: [
          'To avoid tax',
          'Because the real debit comes with the statement',
          'Because the bank account is blocked',
          'For foreign-currency payments',
        ],
      },
      a: 1,
      e: {
        it: 'Il pagamento va su 11001010 e solo FF67, con l\'estratto, lo sposta su 11001000: il conto banca resta uguale alla banca.',
        en: 'The payment goes to 11001010 and only FF67, with the statement, moves it to 11001000: the bank account stays equal to the bank.',
      },
    },
    {
      q: {
        it: 'Quali sono formati tipici di estratto conto elettronico?',
        en: 'Which are typical electronic bank statement formats?',
      },
      o: {
        it: ['PDF e DOCX', 'CAMT.053 / MT940', 'IDoc ORDERS', 'CSV libero'],
        en: ['PDF and DOCX', 'CAMT.053 / MT940', 'IDoc ORDERS', 'Free CSV'],
      },
      a: 1,
      e: {
        it: 'MT940 (SWIFT) e CAMT.053 (ISO 20022) sono i formati standard; in Zelbo l\'estratto si registra a mano con FF67.',
        en: 'MT940 (SWIFT) and CAMT.053 (ISO 20022) are the standard formats; in Zelbo the statement is entered by hand with FF67.',
      },
    },
  ],
  'fi-aa': [
    {
      q: {
        it: 'Che cosa determina i conti di un cespite?',
        en: 'What determines an asset\'s accounts?',
      },
      o: {
        it: ['Il centro di costo', 'La classe cespite', 'Il fornitore', 'La vita utile'],
        en: ['The cost center', 'The asset class', 'The supplier', 'The useful life'],
      },
      a: 1,
      e: {
        it: 'La classe porta i conti: in Zelbo la classe 3200 usa 16200000 per il valore e 16210000 per il fondo.',
        en: 'The class carries the accounts: in Zelbo class 3200 uses 16200000 for the value and 16210000 for accumulated depreciation.',
      },
    },
    {
      q: {
        it: 'Che cosa succede se si riesegue AFAB per lo stesso periodo?',
        en: 'What happens when AFAB is run again for the same period?',
      },
      o: {
        it: [
          'Raddoppia l\'ammortamento',
          'Registra solo la differenza',
          'Dà errore e blocca il periodo',
          'Storna l\'esecuzione precedente',
        ],
        en: [
          'It doubles the depreciation',
          'It posts only the difference',
          'It fails and locks the period',
          'It reverses the earlier run',
        ],
      },
      a: 1,
      e: {
        it: 'AFAB confronta l\'ammortamento pianificato cumulato con quello già registrato: se non c\'è differenza non registra nulla.',
        en: 'AFAB compares planned cumulative depreciation with what was posted: with no difference it posts nothing.',
      },
    },
    {
      q: {
        it: 'Vendita di un cespite con valore 10.000, fondo 7.000 e ricavo 2.000: risultato?',
        en: 'Sale of an asset with APC 10,000, accumulated depreciation 7,000 and revenue 2,000: result?',
      },
      o: {
        it: ['Plusvalenza 2.000', 'Minusvalenza 1.000', 'Minusvalenza 3.000', 'Nessun effetto'],
        en: ['Gain 2,000', 'Loss 1,000', 'Loss 3,000', 'No effect'],
      },
      a: 1,
      e: {
        it: 'NBV = 10.000 − 7.000 = 3.000; ricavo 2.000 − 3.000 = −1.000: ABAON registra la minusvalenza su 73000000.',
        en: 'NBV = 10,000 − 7,000 = 3,000; revenue 2,000 − 3,000 = −1,000: ABAON posts the loss to 73000000.',
      },
    },
    {
      q: {
        it: 'Come sono registrati i valori delle aree nella nuova contabilità cespiti?',
        en: 'How are area values posted in new asset accounting?',
      },
      o: {
        it: ['Con un job periodico', 'In tempo reale', 'Solo a fine anno', 'Solo nell\'area 01'],
        en: ['By a periodic job', 'In real time', 'At year end only', 'In area 01 only'],
      },
      a: 1,
      e: {
        it: 'In S/4HANA ogni area è registrata subito nel giornale universale, nel ledger corrispondente, senza riconciliazioni periodiche.',
        en: 'In S/4HANA every area is posted at once to the universal journal, in its ledger, without periodic reconciliation.',
      },
    },
  ],
  'fi-close': [
    {
      q: {
        it: 'Dove va la differenza della valutazione in valuta?',
        en: 'Where does the FX valuation difference go?',
      },
      o: {
        it: [
          'Sul conto di riconciliazione',
          'Su un conto di rettifica e sugli utili/perdite su cambi',
          'Sul conto banca',
          'Sugli utili portati a nuovo',
        ],
        en: [
          'To the reconciliation account',
          'To an adjustment account and FX gain/loss',
          'To the bank account',
          'To retained earnings',
        ],
      },
      a: 1,
      e: {
        it: 'FAGL_FCV registra su 12100099 o 21100099 contro 72100000 o 73100000 e storna la valutazione il giorno dopo.',
        en: 'FAGL_FCV posts to 12100099 or 21100099 against 72100000 or 73100000 and reverses the valuation the next day.',
      },
    },
    {
      q: {
        it: 'Che cosa fa il riporto saldi di fine anno?',
        en: 'What does the year-end carryforward do?',
      },
      o: {
        it: [
          'Azzera tutti i conti',
          'Riporta i saldi patrimoniali e porta il risultato agli utili portati a nuovo',
          'Riporta anche i saldi economici',
          'Chiude i periodi dell\'anno',
        ],
        en: [
          'Sets every account to zero',
          'Carries balance-sheet balances and moves the result to retained earnings',
          'Carries the P&L balances too',
          'Closes the periods of the year',
        ],
      },
      a: 1,
      e: {
        it: 'FAGLGVTR riporta i conti patrimoniali; il risultato economico confluisce in 33000000 Utili portati a nuovo.',
        en: 'FAGLGVTR carries the balance-sheet accounts; the P&L result goes to 33000000 Retained earnings.',
      },
    },
    {
      q: {
        it: 'Che cosa succede a un rateo registrato con FBS1?',
        en: 'What happens to an accrual posted with FBS1?',
      },
      o: {
        it: [
          'Resta per sempre',
          'Viene stornato automaticamente da F.81 alla data di storno',
          'Si storna solo con FB08',
          'Viene pagato da F110',
        ],
        en: [
          'It stays for ever',
          'It is reversed automatically by F.81 on its reversal date',
          'It can only be reversed with FB08',
          'It is paid by F110',
        ],
      },
      a: 1,
      e: {
        it: 'FBS1 chiede la data di storno; F.81 storna ogni rateo alla sua data, di solito il primo giorno del mese successivo.',
        en: 'FBS1 asks for the reversal date; F.81 reverses each accrual on its own date, usually the first day of the next month.',
      },
    },
  ],
  'co-cca': [
    {
      q: {
        it: 'Quale categoria ha l\'elemento di costo della ripartizione (assessment)?',
        en: 'Which category does the assessment cost element have?',
      },
      o: {
        it: ['1', '21', '42', '43'],
        en: ['1', '21', '42', '43'],
      },
      a: 2,
      e: {
        it: 'La ripartizione usa un elemento secondario di categoria 42, in Zelbo 94200000; 43 è per le attività, 21 per la liquidazione.',
        en: 'Assessment uses a secondary element of category 42, in Zelbo 94200000; 43 is for activities, 21 for settlement.',
      },
    },
    {
      q: {
        it: 'KB21N: 12 ore di manutenzione a tariffa 55. Quanto viene allocato?',
        en: 'KB21N: 12 maintenance hours at a price of 55. How much is allocated?',
      },
      o: {
        it: ['55', '660', '600', '67'],
        en: ['55', '660', '600', '67'],
      },
      a: 1,
      e: {
        it: 'Quantità × tariffa = 12 × 55 = 660, accreditati al centro 1402 e addebitati al ricevente su 94100000.',
        en: 'Quantity × price = 12 × 55 = 660, credited to center 1402 and debited to the receiver on 94100000.',
      },
    },
    {
      q: {
        it: 'Che differenza c\'è tra distribuzione e ripartizione?',
        en: 'What is the difference between distribution and assessment?',
      },
      o: {
        it: [
          'Nessuna',
          'La distribuzione mantiene gli elementi di costo primari',
          'La ripartizione usa solo costi primari',
          'La distribuzione si fa solo a fine anno',
        ],
        en: [
          'None',
          'Distribution keeps the primary cost elements',
          'Assessment uses primary costs only',
          'Distribution runs only at year end',
        ],
      },
      a: 1,
      e: {
        it: 'La distribuzione sposta i costi con i loro elementi primari; la ripartizione li raccoglie su un elemento di categoria 42.',
        en: 'Distribution moves the costs with their primary elements; assessment gathers them on a category-42 element.',
      },
    },
    {
      q: {
        it: 'Che cosa succede ai costi totali dopo una ripartizione?',
        en: 'What happens to total costs after an assessment?',
      },
      o: {
        it: ['Aumentano', 'Restano uguali', 'Diminuiscono', 'Raddoppiano'],
        en: ['They rise', 'They stay the same', 'They fall', 'They double'],
      },
      a: 1,
      e: {
        it: 'KSU5 accredita il mittente e addebita i riceventi per lo stesso importo: i costi cambiano centro, non totale.',
        en: 'KSU5 credits the sender and debits the receivers by the same amount: costs change center, not total.',
      },
    },
  ],
  'co-om': [
    {
      q: {
        it: 'Che cosa contiene la regola di liquidazione di un ordine?',
        en: 'What does an order\'s settlement rule contain?',
      },
      o: {
        it: ['Il budget', 'Ricevente e percentuale', 'La data di chiusura', 'Il fornitore'],
        en: ['The budget', 'Receiver and percentage', 'The closing date', 'The supplier'],
      },
      a: 1,
      e: {
        it: 'La regola dice a chi e in che misura liquidare; in Zelbo KO01 la crea al 100% per un centro di costo.',
        en: 'The rule says to whom and in what share to settle; in Zelbo KO01 creates it as 100% to one cost center.',
      },
    },
    {
      q: {
        it: 'Quanto vale il saldo dell\'ordine dopo una liquidazione completa?',
        en: 'What is the order\'s balance after a full settlement?',
      },
      o: {
        it: ['Il totale dei costi', 'Zero', 'Il budget residuo', 'Il doppio dei costi'],
        en: ['Total costs', 'Zero', 'The remaining budget', 'Twice the costs'],
      },
      a: 1,
      e: {
        it: 'KO88 accredita l\'ordine per tutto il saldo su 94300000: un secondo KO88 risponde «Nessun saldo da liquidare».',
        en: 'KO88 credits the order with its whole balance on 94300000: a second KO88 answers «No balance to settle».',
      },
    },
  ],
  'co-pc': [
    {
      q: {
        it: 'Che cosa usa una stima costi con struttura quantitativa?',
        en: 'What does a cost estimate with quantity structure use?',
      },
      o: {
        it: [
          'Solo il prezzo d\'acquisto',
          'Distinta base, ciclo di lavoro e scheda di calcolo',
          'Le fatture dei fornitori',
          'Il prezzo di vendita',
        ],
        en: [
          'The purchase price only',
          'BOM, routing and costing sheet',
          'The suppliers\' invoices',
          'The sales price',
        ],
      },
      a: 1,
      e: {
        it: 'CK11N valorizza i componenti della distinta, le attività del ciclo e i costi generali; in Zelbo questi ultimi sono il 5%.',
        en: 'CK11N values the BOM components, the routing activities and the overhead; in Zelbo the overhead is 5%.',
      },
    },
    {
      q: {
        it: 'Che cosa rappresenta il saldo di un ordine di produzione consegnato?',
        en: 'What does the balance of a delivered production order represent?',
      },
      o: {
        it: ['Il ricavo', 'Lo scostamento di produzione', 'Il valore del magazzino', 'Il WIP di apertura'],
        en: ['The revenue', 'The production variance', 'The inventory value', 'The opening WIP'],
      },
      a: 1,
      e: {
        it: 'Costi effettivi meno il prodotto caricato a standard danno lo scostamento, che KO88 liquida su 52300000.',
        en: 'Actual costs minus the product received at standard give the variance, which KO88 settles to 52300000.',
      },
    },
  ],
  'co-pa': [
    {
      q: {
        it: 'Quando viene assegnato al segmento il costo del venduto?',
        en: 'When is COGS assigned to the segment?',
      },
      o: {
        it: ['Alla fattura', 'All\'uscita merci', 'All\'ordine', 'A fine mese'],
        en: ['At billing', 'At goods issue', 'At the order', 'At month end'],
      },
      a: 1,
      e: {
        it: 'L\'uscita merci (VL02N, movimento 601) registra 50000000 con cliente e materiale, così KE30 affianca costo e ricavo.',
        en: 'The goods issue (VL02N, movement 601) posts 50000000 with customer and material, so KE30 puts cost beside revenue.',
      },
    },
    {
      q: {
        it: 'Da che cosa viene derivato il profit center di una riga?',
        en: 'What is a line\'s profit center derived from?',
      },
      o: {
        it: ['Dal conto', 'Dal centro di costo, dall\'ordine o dal materiale', 'Dall\'utente', 'Dalla data'],
        en: ['The account', 'The cost center, order or material', 'The user', 'The date'],
      },
      a: 1,
      e: {
        it: 'Il profit center viene dall\'oggetto della riga; se nessuno lo determina va sul profit center fittizio, come mostra FB03.',
        en: 'The profit center comes from the line\'s object; when none determines it the dummy profit center is used, as FB03 shows.',
      },
    },
  ],
  mm: [
    {
      q: {
        it: 'Entrata merci di 100 pezzi con prezzo standard 10 e prezzo d\'ordine 11: che cosa succede?',
        en: 'Goods receipt of 100 units at standard price 10 with PO price 11: what happens?',
      },
      o: {
        it: [
          'Magazzino 1.100, nessuna differenza',
          'Magazzino 1.000 e 100 in Dare sulle differenze prezzo',
          'Magazzino 1.100 e 100 in Avere sulle differenze prezzo',
          'La merce viene rifiutata',
        ],
        en: [
          'Inventory 1,100, no difference',
          'Inventory 1,000 and 100 debit to price differences',
          'Inventory 1,100 and 100 credit to price differences',
          'The goods are refused',
        ],
      },
      a: 1,
      e: {
        it: 'Con prezzo S lo stock entra a 1.000; EM/FR è accreditato a 1.100 e la differenza di 100 va in Dare su 52100000.',
        en: 'With price S stock comes in at 1,000; GR/IR is credited with 1,100 and the 100 difference is debited to 52100000.',
      },
    },
    {
      q: {
        it: 'Stock di 100 a 5; entrata di 100 a 7. Nuovo prezzo medio mobile?',
        en: 'Stock of 100 at 5; receipt of 100 at 7. New moving average price?',
      },
      o: {
        it: ['5', '6', '7', '12'],
        en: ['5', '6', '7', '12'],
      },
      a: 1,
      e: {
        it: '(500 + 700) / 200 = 6: è il calcolo che MIGO mostra per i materiali con prezzo V.',
        en: '(500 + 700) / 200 = 6: the calculation MIGO shows for materials with price V.',
      },
    },
    {
      q: {
        it: 'Quale chiave OBYC determina il conto EM/FR?',
        en: 'Which OBYC key determines the GR/IR account?',
      },
      o: {
        it: ['BSX', 'WRX', 'PRD', 'GBB'],
        en: ['BSX', 'WRX', 'PRD', 'GBB'],
      },
      a: 1,
      e: {
        it: 'WRX è il transitorio EM/FR (in Zelbo 21700000); BSX è lo stock, PRD le differenze prezzo, GBB le contropartite.',
        en: 'WRX is the GR/IR clearing account (in Zelbo 21700000); BSX is inventory, PRD price differences, GBB the offsets.',
      },
    },
    {
      q: {
        it: 'Il movimento 311 genera una registrazione contabile?',
        en: 'Does movement 311 create an accounting entry?',
      },
      o: {
        it: [
          'Sì, sempre',
          'No, resta nella stessa divisione',
          'Solo per i prodotti finiti',
          'Solo a fine mese',
        ],
        en: [
          'Yes, always',
          'No, it stays within the same plant',
          'Only for finished goods',
          'Only at month end',
        ],
      },
      a: 1,
      e: {
        it: 'Un trasferimento tra magazzini della stessa divisione non cambia il valore: MIGO crea solo il documento materiale.',
        en: 'A transfer between storage locations of the same plant does not change the value: MIGO creates only the material document.',
      },
    },
    {
      q: {
        it: 'Una richiesta d\'acquisto genera una registrazione contabile?',
        en: 'Does a purchase requisition create an accounting entry?',
      },
      o: {
        it: ['Sì, su EM/FR', 'No', 'Sì, sul magazzino', 'Solo con un centro di costo'],
        en: ['Yes, on GR/IR', 'No', 'Yes, on inventory', 'Only with a cost center'],
      },
      a: 1,
      e: {
        it: 'ME51N è un documento interno di fabbisogno: la contabilità si muove solo con l\'entrata merci e la fattura.',
        en: 'ME51N is an internal requirement document: accounting moves only with the goods receipt and the invoice.',
      },
    },
  ],
  sd: [
    {
      q: { it: 'Che cos\'è un\'area vendite?', en: 'What is a sales area?' },
      o: {
        it: [
          'La regione geografica dei clienti',
          'Organizzazione commerciale + canale di distribuzione + settore',
          'Il magazzino di spedizione',
          'Il profit center delle vendite',
        ],
        en: [
          'The customers\' geographic region',
          'Sales organization + distribution channel + division',
          'The shipping warehouse',
          'The sales profit center',
        ],
      },
      a: 1,
      e: {
        it: 'L\'area vendite combina tre elementi organizzativi; ogni ordine VA01 appartiene a un\'area vendite.',
        en: 'The sales area combines three organizational elements; every VA01 order belongs to a sales area.',
      },
    },
    {
      q: {
        it: 'Quale documento genera il costo del venduto?',
        en: 'Which document creates COGS?',
      },
      o: {
        it: ['L\'ordine cliente', 'L\'uscita merci (movimento 601)', 'La fattura', 'L\'incasso'],
        en: ['The sales order', 'The goods issue (movement 601)', 'The billing document', 'The payment'],
      },
      a: 1,
      e: {
        it: 'VL02N (o VL01N con uscita merci) registra Dare 50000000 / Avere magazzino; la fattura VF01 registra invece il ricavo.',
        en: 'VL02N (or VL01N with goods issue) posts debit 50000000 / credit inventory; billing with VF01 posts the revenue instead.',
      },
    },
    {
      q: {
        it: 'Che cosa determina il conto ricavi della fattura?',
        en: 'What determines the revenue account of a billing document?',
      },
      o: {
        it: ['L\'utente', 'La determinazione conti VKOA', 'Il magazzino', 'Il tipo documento'],
        en: ['The user', 'Account determination VKOA', 'The storage location', 'The document type'],
      },
      a: 1,
      e: {
        it: 'VKOA sceglie il conto da cliente, materiale e chiave conto; in Zelbo VF01 usa 41000000, 41000100 o 41100000.',
        en: 'VKOA picks the account from customer, material and account key; in Zelbo VF01 uses 41000000, 41000100 or 41100000.',
      },
    },
    {
      q: {
        it: 'PR00 100 × 5 pezzi con sconto K007 del 3%: valore netto?',
        en: 'PR00 100 × 5 units with a K007 discount of 3%: net value?',
      },
      o: {
        it: ['500', '485', '515', '497'],
        en: ['500', '485', '515', '497'],
      },
      a: 1,
      e: {
        it: '500 − 3% = 485: VA01 mostra il calcolo nel dettaglio, con l\'IVA MWST sul netto.',
        en: '500 − 3% = 485: VA01 shows the calculation in detail, with MWST tax on the net.',
      },
    },
  ],
  pp: [
    {
      q: {
        it: 'Che cosa fa il prelievo retroattivo (backflush)?',
        en: 'What does backflush do?',
      },
      o: {
        it: [
          'Annulla la conferma',
          'Preleva i componenti al momento della conferma',
          'Carica il prodotto finito',
          'Calcola la stima costi',
        ],
        en: [
          'Cancels the confirmation',
          'Issues the components at confirmation',
          'Receives the finished product',
          'Computes the cost estimate',
        ],
      },
      a: 1,
      e: {
        it: 'Con il backflush CO11N registra i prelievi 261 dei componenti senza un MIGO separato.',
        en: 'With backflush CO11N posts the 261 issues of the components without a separate MIGO.',
      },
    },
    {
      q: {
        it: 'Come è collegato il centro di lavoro al controlling?',
        en: 'How is the work center linked to controlling?',
      },
      o: {
        it: [
          'Con un profit center',
          'Con un centro di costo e i tipi attività',
          'Con un ordine interno',
          'Non è collegato',
        ],
        en: [
          'Through a profit center',
          'Through a cost center and activity types',
          'Through an internal order',
          'It is not linked',
        ],
      },
      a: 1,
      e: {
        it: 'Le ore confermate sono attività del centro di costo (in Zelbo PROD con LAB e MAC) valorizzate alla tariffa di KP26.',
        en: 'Confirmed hours are activities of the cost center (in Zelbo PROD with LAB and MAC) valued at the KP26 price.',
      },
    },
  ],
  psm: [
    {
      q: {
        it: 'Budget 10.000, impegni aperti 3.000, consuntivo 4.000: disponibile?',
        en: 'Budget 10,000, open commitments 3,000, actuals 4,000: available?',
      },
      o: {
        it: ['10.000', '7.000', '3.000', '6.000'],
        en: ['10,000', '7,000', '3,000', '6,000'],
      },
      a: 2,
      e: {
        it: 'Disponibile = budget − impegni aperti − consuntivo = 10.000 − 3.000 − 4.000 = 3.000, come in FMRP.',
        en: 'Available = budget − open commitments − actuals = 10,000 − 3,000 − 4,000 = 3,000, as in FMRP.',
      },
    },
    {
      q: {
        it: 'Che cosa fa una variazione TRAN?',
        en: 'What does a TRAN change do?',
      },
      o: {
        it: [
          'Aumenta il budget totale',
          'Sposta budget senza cambiare il totale',
          'Riduce il budget totale',
          'Crea un impegno',
        ],
        en: [
          'Raises the total budget',
          'Moves budget without changing the total',
          'Lowers the total budget',
          'Creates a commitment',
        ],
      },
      a: 1,
      e: {
        it: 'FMBB tipo TRAN toglie da un centro fondi/posta e aggiunge a un altro: il totale del bilancio non cambia.',
        en: 'FMBB type TRAN takes from one funds center/commitment item and adds to another: the total budget is unchanged.',
      },
    },
    {
      q: {
        it: 'Come cambia il disponibile quando una fattura consuma un impegno?',
        en: 'How does availability change when an invoice consumes a commitment?',
      },
      o: {
        it: ['Diminuisce', 'Non cambia', 'Aumenta', 'Diventa zero'],
        en: ['It falls', 'It does not change', 'It rises', 'It becomes zero'],
      },
      a: 1,
      e: {
        it: 'La fattura FB60 con l\'impegno FMZ1 sposta la spesa da impegno a consuntivo: la somma dei due resta uguale.',
        en: 'The FB60 invoice with the FMZ1 commitment moves the expense from commitment to actual: the sum of both stays the same.',
      },
    },
  ],
  hcm: [
    {
      q: {
        it: 'Quale infotipo contiene l\'assegnazione al centro di costo?',
        en: 'Which infotype holds the cost-center assignment?',
      },
      o: {
        it: ['0000', '0001', '0002', '0008'],
        en: ['0000', '0001', '0002', '0008'],
      },
      a: 1,
      e: {
        it: 'L\'infotipo 0001 (assegnazione organizzativa) porta il centro di costo su cui PC00 registra gli stipendi.',
        en: 'Infotype 0001 (organizational assignment) carries the cost center on which PC00 posts the salaries.',
      },
    },
  ],
  gr: [
    {
      q: {
        it: 'Quale campo rende possibili le eliminazioni intercompany?',
        en: 'Which field enables intercompany eliminations?',
      },
      o: {
        it: ['Il centro di costo', 'Il trading partner', 'Il tipo documento', 'La divisione'],
        en: ['The cost center', 'The trading partner', 'The document type', 'The plant'],
      },
      a: 1,
      e: {
        it: 'Il trading partner indica la società del gruppo controparte: CXE elimina le righe che lo portano.',
        en: 'The trading partner names the group company on the other side: CXE eliminates the lines that carry it.',
      },
    },
  ],
  integration: [
    {
      q: {
        it: 'Che cosa serve a una POST OData oltre alle credenziali?',
        en: 'What does an OData POST need besides the credentials?',
      },
      o: {
        it: [
          'Un certificato client',
          'Un token CSRF ottenuto con x-csrf-token: Fetch',
          'Un file WSDL',
          'Nient\'altro',
        ],
        en: [
          'A client certificate',
          'A CSRF token fetched with x-csrf-token: Fetch',
          'A WSDL file',
          'Nothing else',
        ],
      },
      a: 1,
      e: {
        it: 'Senza il token la risposta è 403 «CSRF token validation failed»; il token si legge con una GET e si rimanda nella POST.',
        en: 'Without the token the reply is 403 «CSRF token validation failed»; the token is read with a GET and sent back in the POST.',
      },
    },
    {
      q: {
        it: 'Dove si trova la collezione in una risposta OData V2?',
        en: 'Where is the collection in an OData V2 reply?',
      },
      o: {
        it: ['value', 'd.results', 'items', 'data'],
        en: ['value', 'd.results', 'items', 'data'],
      },
      a: 1,
      e: {
        it: 'In V2 la collezione è in d.results, in V4 in value.',
        en: 'In V2 the collection is in d.results, in V4 in value.',
      },
    },
    {
      q: {
        it: 'Come si filtrano i business partner italiani?',
        en: 'How are Italian business partners filtered?',
      },
      o: {
        it: [
          '?country=IT',
          '$filter=Country eq \'IT\'',
          '$select=IT',
          '$search=Italia',
        ],
        en: [
          '?country=IT',
          '$filter=Country eq \'IT\'',
          '$select=IT',
          '$search=Italia',
        ],
      },
      a: 1,
      e: {
        it: '$filter usa gli operatori OData (eq, ne, gt…) sul nome della proprietà, con i testi tra apici.',
        en: '$filter uses the OData operators (eq, ne, gt…) on the property name, with texts in quotes.',
      },
    },
  ],
  basis: [
    {
      q: {
        it: 'Che cosa contiene un ruolo business?',
        en: 'What does a business role contain?',
      },
      o: {
        it: [
          'Solo la password',
          'Catalogo delle app, spazi e autorizzazioni',
          'I dati anagrafici dell\'utente',
          'Il registro delle attività',
        ],
        en: [
          'The password only',
          'App catalog, spaces and authorizations',
          'The user\'s master data',
          'The activity log',
        ],
      },
      a: 1,
      e: {
        it: 'Il ruolo decide che cosa l\'utente vede e può fare; in Zelbo PFCG mostra ruoli e transazioni, SU01 li assegna.',
        en: 'The role decides what the user sees and may do; in Zelbo PFCG shows roles and transactions, SU01 assigns them.',
      },
    },
  ],
};

// Certification outlines: topics as [topic, weight, links]; a link starting with "#" is a
// manual page, any other a transaction code.
const CERTS = [
  {
    code: 'C_TS4FI (2023+)',
    name: {
      it: 'SAP Certified Associate – S/4HANA Cloud Private Edition, Financial Accounting',
      en: 'SAP Certified Associate – S/4HANA Cloud Private Edition, Financial Accounting',
    },
    topics: [
      [{ it: 'Panoramica e deployment di S/4HANA', en: 'Overview and deployment of S/4HANA' }, '≤10%', ['#/learn/overview']],
      [{ it: 'Gestire il clean core', en: 'Managing clean core' }, '≤10%', ['#/learn/overview', '#/learn/integration']],
      [
        { it: 'Assegnazioni organizzative e integrazione dei processi', en: 'Organizational assignments and process integration' },
        '11-20%',
        ['MIGO', 'VF01', '#/learn/mm'],
      ],
      [{ it: 'Contabilità generale', en: 'General ledger accounting' }, '11-20%', ['FS00', 'FB50', 'FB50L', 'FAGLB03']],
      [{ it: 'Contabilità fornitori e clienti', en: 'Accounts payable and receivable' }, '11-20%', ['FB60', 'F110', 'FB70', 'F150']],
      [{ it: 'Contabilità cespiti', en: 'Asset accounting' }, '11-20%', ['AS01', 'F-90', 'AFAB', 'ABAON']],
      [{ it: 'Chiusura contabile', en: 'Financial closing' }, '11-20%', ['OB52', 'FAGL_FCV', 'FBS1', 'F.01']],
    ],
  },
  {
    code: 'C_TS4CO (2023+)',
    name: {
      it: 'SAP Certified Associate – S/4HANA, Management Accounting',
      en: 'SAP Certified Associate – S/4HANA, Management Accounting',
    },
    topics: [
      [
        { it: 'Panoramica, organizzazione e dati anagrafici CO', en: 'Overview, organization and CO master data' },
        '≈10%',
        ['KS01', 'KL01', '#/learn/co-cca'],
      ],
      [
        { it: 'Contabilità per centri di costo e ordini interni', en: 'Cost center accounting and internal orders' },
        '≈20%',
        ['KP06', 'KB21N', 'KSU5', 'KO01', 'KO88'],
      ],
      [{ it: 'Pianificazione dei costi di prodotto', en: 'Product cost planning' }, '≈15%', ['CK11N', 'CS01', 'CA01']],
      [
        { it: 'Controllo dell\'oggetto di costo (produzione)', en: 'Cost object controlling (manufacturing)' },
        '≈15%',
        ['CO01', 'CO11N', 'KO88'],
      ],
      [{ it: 'Margin analysis', en: 'Margin analysis' }, '≈15%', ['KE30', 'VF01']],
      [{ it: 'Profit center e integrazione FI-CO', en: 'Profit center and FI-CO integration' }, '≈10%', ['KE5Z', 'FB03']],
    ],
  },
  {
    code: 'C_TS462 (2023+)',
    name: {
      it: 'SAP Certified Associate – S/4HANA, Sales',
      en: 'SAP Certified Associate – S/4HANA, Sales',
    },
    topics: [
      [{ it: 'Organizzazione commerciale e dati anagrafici', en: 'Sales organization and master data' }, '≈10%', ['BP', 'MM01']],
      [{ it: 'Processi di vendita e controllo copia', en: 'Sales processes and copy control' }, '≈20%', ['VA01', 'VA05']],
      [{ it: 'Determinazione prezzi', en: 'Pricing' }, '≈15%', ['VA01']],
      [{ it: 'Disponibilità e consegne', en: 'Availability and deliveries' }, '≈15%', ['VL01N', 'VL02N', 'MMBE']],
      [{ it: 'Fatturazione e integrazione FI', en: 'Billing and FI integration' }, '≈15%', ['VF01', 'VF11', 'FBL5N']],
      [{ it: 'Gestione del credito', en: 'Credit management' }, '≈10%', ['UKM_BP', 'VKM1']],
    ],
  },
  {
    code: 'C_TS452 (2022+)',
    name: {
      it: 'SAP Certified Associate – S/4HANA, Sourcing and Procurement',
      en: 'SAP Certified Associate – S/4HANA, Sourcing and Procurement',
    },
    topics: [
      [{ it: 'Dati anagrafici e acquisti', en: 'Master data and purchasing' }, '≈20%', ['BP', 'MM01', 'ME51N', 'ME21N']],
      [{ it: 'Gestione del magazzino', en: 'Inventory management' }, '≈20%', ['MIGO', 'MMBE', 'MB51', 'MBST']],
      [{ it: 'Valorizzazione e determinazione conti', en: 'Valuation and account determination' }, '≈15%', ['MIGO', '#/learn/mm']],
      [{ it: 'Verifica fatture', en: 'Invoice verification' }, '≈15%', ['MIRO', 'MRBR']],
    ],
  },
  {
    code: 'C_TS421 (2022+)',
    name: {
      it: 'SAP Certified Associate – S/4HANA, Production Planning and Manufacturing',
      en: 'SAP Certified Associate – S/4HANA, Production Planning and Manufacturing',
    },
    topics: [
      [
        { it: 'Dati anagrafici (distinta base, ciclo, centro di lavoro)', en: 'Master data (BOM, routing, work center)' },
        '≈20%',
        ['CS01', 'CA01'],
      ],
      [{ it: 'Esecuzione della produzione', en: 'Production execution' }, '≈20%', ['CO01', 'CO11N', 'COOIS']],
      [{ it: 'Integrazione con il CO', en: 'Integration with CO' }, '≈10%', ['CK11N', 'KO88']],
    ],
  },
  {
    code: 'S4H00 (corso base)',
    name: {
      it: 'SAP S/4HANA Overview – argomenti del corso',
      en: 'SAP S/4HANA Overview – course topics',
    },
    topics: [
      [{ it: 'Panoramica e navigazione (Fiori, GUI)', en: 'Overview and navigation (Fiori, GUI)' }, '—', ['#/learn/overview']],
      [
        { it: 'Concetti trasversali: organizzazione e dati anagrafici', en: 'System-wide concepts: organization and master data' },
        '—',
        ['BP', 'MM01', 'KS01'],
      ],
      [{ it: 'Logistica: P2P, plan-to-produce, O2C', en: 'Logistics: P2P, plan-to-produce, O2C' }, '—', ['ME21N', 'CO01', 'VA01']],
      [{ it: 'Contabilità: FI e CO', en: 'Accounting: FI and CO' }, '—', ['FB50', 'KSU5']],
      [{ it: 'HCM e SuccessFactors', en: 'HCM and SuccessFactors' }, '—', ['PA30', 'PC00']],
      [{ it: 'Analytics integrata', en: 'Embedded analytics' }, '—', ['F.01', 'KE30']],
      [{ it: 'SAP Activate e servizi', en: 'SAP Activate and services' }, '—', ['#/learn/overview']],
    ],
  },
];

// Guided exercises. `tx` is what the exercise page checks against the learning progress: the
// codes a student must have run. Reports leave no trace in the activity log, so the steps name
// them but `tx` does not.
const EXERCISES = [
  {
    t: { it: 'Prima scrittura e storno', en: 'First entry and reversal' },
    client: { it: 'Client 100 con i dati demo', en: 'Client 100 with the demo data' },
    steps: {
      it: [
        'Apri FB50 e premi Esempio: una scrittura di spese bancarie contro la banca.',
        'Premi Registra e apri il documento: guarda i conti a T, le righe ACDOCA e il profit center derivato dal centro di costo.',
        'Premi di nuovo Esempio, metti 21100000 come Conto Co.Ge. della prima riga, premi Registra e leggi l\'errore: 21100000 è il conto di riconciliazione dei fornitori, che solo le loro transazioni registrano.',
        'Storna il documento con FB08 (Numero documento: quello del passo 2) e confronta le righe dello storno con l\'originale.',
      ],
      en: [
        'Open FB50 and press Example: a bank charges entry against the bank.',
        'Press Post and open the document: look at the T-accounts, the ACDOCA lines and the profit center derived from the cost center.',
        'Press Example again, put 21100000 as the first line\'s G/L account, press Post and read the error: 21100000 is the suppliers\' reconciliation account, which only their transactions post.',
        'Reverse the document with FB08 (Document number: the one of step 2) and compare the reversal\'s lines with the original.',
      ],
    },
    tx: ['FB50', 'FB08'],
  },
  {
    t: { it: 'Procure-to-pay completo', en: 'Full procure-to-pay' },
    client: { it: 'Client 100 con i dati demo, dopo gli esercizi precedenti', en: 'Client 100 with the demo data, after the exercises before it' },
    steps: {
      it: [
        'Crea con ME51N una richiesta d\'acquisto: una posizione con Materiale RM104 e Quantità 200.',
        'Crea con ME21N l\'ordine d\'acquisto: Fornitore 10100004 (fornisce gli imballi RM104) e Richiesta d\'acquisto il numero del passo 1, senza posizioni.',
        'Registra con MIGO l\'entrata merci: Tipo movimento 101 e Ordine d\'acquisto il numero del passo 2; guarda l\'accredito del conto EM/FR 21700000.',
        'Registra con MIRO la fattura: Ordine d\'acquisto quello del passo 2 e una posizione con Posizione 10, Quantità 200 e Importo più alto del 15% del valore dell\'entrata merci (es. 400,20 per 348,00): la fattura resta bloccata al pagamento (R).',
        'Rilascia la fattura con MRBR: Numero documento quello della fattura MIRO.',
        'Esegui F110 con Business Partner 10100004, Prossima esecuzione oltre 30 giorni da oggi (la scadenza del fornitore) e la casella Esegui pagamenti spuntata; poi registra con FF67 una riga con Importo il totale pagato, negativo (es. -488,24).',
      ],
      en: [
        'Create with ME51N a purchase requisition: one item with Material RM104 and Quantity 200.',
        'Create with ME21N the purchase order: Supplier 10100004 (who supplies the RM104 packaging) and Purchase requisition the number of step 1, with no items.',
        'Post with MIGO the goods receipt: Movement type 101 and Purchase order the number of step 2; look at the credit on GR/IR account 21700000.',
        'Post with MIRO the invoice: Purchase order the one of step 2 and one item with Item 10, Quantity 200 and Amount 15% above the goods receipt\'s value (e.g. 400.20 for 348.00): the invoice stays blocked for payment (R).',
        'Release the invoice with MRBR: Document number the MIRO invoice\'s.',
        'Run F110 with Business partner 10100004, a Next run date more than 30 days after today (the supplier\'s terms) and the box Execute payments ticked; then enter with FF67 one line with Amount the total paid, as a negative amount (e.g. -488.24).',
      ],
    },
    tx: ['ME51N', 'ME21N', 'MIGO', 'MIRO', 'MRBR', 'F110', 'FF67'],
  },
  {
    t: { it: 'Order-to-cash con controllo credito', en: 'Order-to-cash with credit check' },
    client: { it: 'Client 100 con i dati demo, dopo gli esercizi precedenti', en: 'Client 100 with the demo data, after the exercises before it' },
    steps: {
      it: [
        'Crea tu con VA01 un ordine: Cliente 10200005 e una posizione con Materiale FG202 e Quantità 60. Il controllo credito lo blocca (i dati demo hanno già un ordine così, DEMO-CREDIT: l\'esercizio usa il tuo).',
        'Controlla l\'esposizione del cliente con UKM_BP: 10200005 supera il suo fido di 25.000.',
        'Rilascia l\'ordine con VKM1: Ordine cliente il numero del passo 1.',
        'Crea con VL01N la consegna: Ordine cliente lo stesso numero e la casella Registra uscita merci spuntata; poi la fattura con VF01: Consegna il numero della consegna.',
        'Registra con FF67 l\'incasso: una riga con Importo il totale della fattura (netto più IVA, es. 40.186,80) e Riferimento il suo documento contabile (il numero che VF01 indica, es. 900000146).',
      ],
      en: [
        'Create with VA01 an order of your own: Customer 10200005 and one item with Material FG202 and Quantity 60. The credit check blocks it (the demo data already hold such an order, DEMO-CREDIT: the exercise works on yours).',
        'Check the customer\'s exposure with UKM_BP: 10200005 is above its credit limit of 25,000.',
        'Release the order with VKM1: Sales order the number of step 1.',
        'Create with VL01N the delivery: Sales order the same number and the box Post goods issue ticked; then the billing document with VF01: Delivery the delivery\'s number.',
        'Enter with FF67 the receipt: one line with Amount the invoice\'s total (net plus tax, e.g. 40,186.80) and Reference its accounting document (the number VF01 names, e.g. 900000146).',
      ],
    },
    tx: ['VA01', 'UKM_BP', 'VKM1', 'VL01N', 'VF01', 'FF67'],
  },
  {
    t: { it: 'Ciclo di vita di un cespite', en: 'Asset life cycle' },
    client: { it: 'Client 100 con i dati demo, dopo gli esercizi precedenti', en: 'Client 100 with the demo data, after the exercises before it' },
    steps: {
      it: [
        'Crea con AS01 un nuovo notebook: Classe cespite 3200, Descrizione «Notebook», Centro di costo 10101102.',
        'Registra con F-90 l\'acquisto: Cespite il numero del passo 1, Business Partner 10100006, Importo 2400, Codice IVA V1.',
        'Esegui AFAB prima con Esecuzione di test spuntata, poi senza: l\'ammortamento è registrato all\'ultimo giorno del mese.',
        'Guarda il piano di ammortamento in AW01N: Cespite il tuo.',
        'Vendilo con ABAON: Cespite il tuo, Business Partner 10200007, Ricavo di vendita 1800 e Data registrazione l\'ultimo giorno del mese (non prima dell\'ammortamento); verifica la minusvalenza calcolata.',
      ],
      en: [
        'Create with AS01 a new notebook: Asset class 3200, Description «Notebook», Cost center 10101102.',
        'Post with F-90 the purchase: Asset the number of step 1, Business partner 10100006, Amount 2400, Tax code V1.',
        'Run AFAB first with Test run ticked, then without: the depreciation is posted on the last day of the month.',
        'Look at the depreciation plan in AW01N: Asset yours.',
        'Sell it with ABAON: Asset yours, Business partner 10200007, Sales revenue 1800 and Posting date the last day of the month (not before the depreciation); check the loss computed.',
      ],
    },
    tx: ['AS01', 'F-90', 'AFAB', 'AW01N', 'ABAON'],
  },
  {
    t: { it: 'Allocazioni CO', en: 'CO allocations' },
    client: { it: 'Client 100 con i dati demo, dopo gli esercizi precedenti', en: 'Client 100 with the demo data, after the exercises before it' },
    steps: {
      it: [
        'Controlla o modifica con KP26 la tariffa del centro di manutenzione: Centro di costo 10101402, Tipo attività MNT, Tariffa 55 (quella attuale) o un\'altra.',
        'Registra con KB21N 12 ore di manutenzione: CdC emittente 10101402, Tipo attività MNT, Quantità 12, CdC ricevente 1010PROD.',
        'Esegui con KSU5 la ripartizione dei servizi generali, Ciclo FAC1010: prima con Esecuzione di test spuntata, poi senza.',
        'Confronta piano e consuntivo con S_ALR_87013611.',
      ],
      en: [
        'Check or change with KP26 the price of the maintenance center: Cost center 10101402, Activity type MNT, Price 55 (the current one) or another.',
        'Post with KB21N 12 maintenance hours: Sender cost center 10101402, Activity type MNT, Quantity 12, Receiver cost center 1010PROD.',
        'Run with KSU5 the facility assessment, Cycle FAC1010: first with Test run ticked, then without.',
        'Compare plan and actual with S_ALR_87013611.',
      ],
    },
    tx: ['KP26', 'KB21N', 'KSU5', 'S_ALR_87013611'],
  },
  {
    t: { it: 'Ordine interno per una fiera', en: 'Internal order for a trade fair' },
    client: { it: 'Client 100 con i dati demo, dopo gli esercizi precedenti', en: 'Client 100 with the demo data, after the exercises before it' },
    steps: {
      it: [
        'Crea con KO01 l\'ordine: Testo «Web campaign», Ricevente liquidazione 10101202 (il centro marketing).',
        'Registra con FB60 una fattura: Business Partner 10100005, Codice IVA V1 e una riga con Conto Co.Ge. 66000000, Importo 3000 e Ordine il numero del passo 1 al posto del centro di costo.',
        'Guarda i costi sull\'ordine con KOB1: Oggetto CO il numero dell\'ordine.',
        'Liquida l\'ordine con KO88: Ordine il suo numero.',
      ],
      en: [
        'Create with KO01 the order: Text «Web campaign», Settlement receiver 10101202 (the marketing center).',
        'Post with FB60 an invoice: Business partner 10100005, Tax code V1 and one line with G/L account 66000000, Amount 3000 and Order the number of step 1 instead of a cost center.',
        'Look at the costs on the order with KOB1: CO object the order\'s number.',
        'Settle the order with KO88: Order its number.',
      ],
    },
    tx: ['KO01', 'FB60', 'KOB1', 'KO88'],
  },
  {
    t: { it: 'Produzione e costo standard', en: 'Manufacturing and standard cost' },
    client: { it: 'Client 100 con i dati demo, dopo gli esercizi precedenti', en: 'Client 100 with the demo data, after the exercises before it' },
    steps: {
      it: [
        'Calcola con CK11N la stima costi: Materiale FG201.',
        'Crea con CO01 un ordine: Materiale FG201, Quantità 10 e la casella Rilascia spuntata.',
        'Conferma con CO11N: Ordine il numero del passo 2, con le caselle Prelievo retroattivo ed Entrata merci automatica spuntate.',
        'Liquida lo scostamento con KO88: Ordine lo stesso numero.',
        'Analizza con KE30 il margine: Caratteristica material.',
      ],
      en: [
        'Compute with CK11N the cost estimate: Material FG201.',
        'Create with CO01 an order: Material FG201, Quantity 10 and the box Release ticked.',
        'Confirm with CO11N: Order the number of step 2, with the boxes Backflush and Automatic goods receipt ticked.',
        'Settle the variance with KO88: Order the same number.',
        'Analyse with KE30 the margin: Characteristic material.',
      ],
    },
    tx: ['CK11N', 'CO01', 'CO11N', 'KO88', 'KE30'],
  },
  {
    t: { it: 'Chiusura di fine mese', en: 'Month-end close' },
    client: { it: 'Client 100 con i dati demo, dopo gli esercizi precedenti', en: 'Client 100 with the demo data, after the exercises before it' },
    steps: {
      it: [
        'Apri FBS1 e premi Esempio: un rateo con Data storno il primo del mese successivo; premi Registra.',
        'Esegui con FAGL_FCV la valutazione in valuta: Società 1710 e la casella Registra spuntata.',
        'Esegui gli ammortamenti con AFAB (dopo l\'esercizio 4 risponde che nel mese non c\'è altro da registrare).',
        'Controlla bilancio e bilancio di verifica con F.01 e FAGLB03.',
        'Con OB52, Società 1010, guarda il periodo aperto Da–A (es. 202501–202512); chiudi il mese corrente con lo stesso Da e A il mese precedente (es. 202505 in giugno) e verifica che FB50 venga rifiutata nel mese corrente.',
        'Riapri il mese con OB52: Società 1010, Da e A come erano (es. 202501–202512), perché gli esercizi seguenti vi registrano.',
      ],
      en: [
        'Open FBS1 and press Example: an accrual with Reversal date the 1st of next month; press Post.',
        'Run with FAGL_FCV the FX valuation: Company code 1710 and the box Post ticked.',
        'Run the depreciation with AFAB (after exercise 4 it answers that nothing more is to be posted in the month).',
        'Check statements and trial balance with F.01 and FAGLB03.',
        'With OB52, Company code 1010, look at the open period From–To (e.g. 202501–202512); close the current month with the same From and To the month before (e.g. 202505 in June) and see FB50 refused in the current month.',
        'Open the month again with OB52: Company code 1010, From and To as they were (e.g. 202501–202512), since the exercises that follow post in it.',
      ],
    },
    tx: ['FBS1', 'FAGL_FCV', 'AFAB', 'F.01', 'OB52'],
  },
  {
    t: { it: 'Bilancio pubblico (PSM)', en: 'Public budget (PSM)' },
    client: { it: 'Client 100 con i dati demo, dopo gli esercizi precedenti', en: 'Client 100 with the demo data, after the exercises before it' },
    steps: {
      it: [
        'Controlla la disponibilità con FMRP: la riga FC-ADM / BENI.',
        'Registra con FMBB un incremento: Centro fondi FC-ADM, Posta impegni BENI, Tipo SUPL, Importo 5000.',
        'Registra con FMX1 una prenotazione (Centro fondi FC-ADM, Posta impegni BENI, Importo 3000) e con FMZ1 l\'impegno che la richiama (Prenotazione di riferimento il numero della prenotazione, Importo 2500, Business Partner 10100005).',
        'Registra con FB60 una fattura: Business Partner 10100005, Codice IVA V1, Impegno FM il numero dell\'impegno e una riga con Conto Co.Ge. 61500000, Importo 2500 e Centro di costo 10101101.',
        'Controlla di nuovo con FMRP e spiega perché il disponibile non cambia.',
      ],
      en: [
        'Check availability with FMRP: the row FC-ADM / BENI.',
        'Post with FMBB a supplement: Funds center FC-ADM, Commitment item BENI, Type SUPL, Amount 5000.',
        'Post with FMX1 an earmark (Funds center FC-ADM, Commitment item BENI, Amount 3000) and with FMZ1 the commitment referencing it (Reference earmark the earmark\'s number, Amount 2500, Business partner 10100005).',
        'Post with FB60 an invoice: Business partner 10100005, Tax code V1, FM commitment the commitment\'s number and one line with G/L account 61500000, Amount 2500 and Cost center 10101101.',
        'Check again with FMRP and explain why availability does not change.',
      ],
    },
    tx: ['FMRP', 'FMBB', 'FMX1', 'FMZ1', 'FB60'],
  },
  {
    t: { it: 'Personale e payroll', en: 'Personnel and payroll' },
    client: { it: 'Client 100 con i dati demo, dopo gli esercizi precedenti', en: 'Client 100 with the demo data, after the exercises before it' },
    steps: {
      it: [
        'Assumi un dipendente con PA30: Nome, Unità organizzativa «Amministrazione», Posizione «Contabile», Centro di costo 10101101, Lordo mensile 2400.',
        'Esegui con PC00 il payroll del mese successivo all\'ultimo elaborato: con Esercizio e Periodo vuoti è il mese corrente, il primo che la simulazione non ha elaborato.',
        'Apri il documento: costi per centro di costo e debiti verso dipendenti, erario ed enti.',
      ],
      en: [
        'Hire an employee with PA30: Name, Org. unit «Amministrazione», Position «Contabile», Cost center 10101101, Monthly gross 2400.',
        'Run with PC00 the payroll of the month after the last one processed: with Fiscal year and Period empty it is the current month, the first that the simulation left.',
        'Open the document: costs by cost center and payables to employees, tax office and social security.',
      ],
    },
    tx: ['PA30', 'PC00'],
  },
  {
    t: { it: 'Migrazione dati', en: 'Data migration' },
    client: { it: 'Un nuovo client creato con la procedura guidata', en: 'A new client made by the wizard' },
    steps: {
      it: [
        'Crea una nuova istanza con Nuova istanza nella pagina di accesso: un Numero client libero (es. 200), Codice società 1010 e, nel passo Dati, Importa da CSV.',
        'Scarica i sette modelli e caricali invariati (conti, centri di costo, partner, materiali, stock, cespiti e saldi), poi Crea istanza e accedi al nuovo client.',
        'Controlla con FBL3N, Conto / partner 19900000, che il conto transitorio sia a zero.',
        'Controlla con MMBE lo stock caricato.',
      ],
      en: [
        'Create a new instance with New instance on the logon screen: a free Client number (e.g. 200), Company code 1010 and, in the Data step, Import from CSV.',
        'Download the seven templates and upload them unchanged (accounts, cost centers, partners, materials, stock, assets and balances), then Create instance and log on to the new client.',
        'Check with FBL3N, Account / partner 19900000, that the clearing account is zero.',
        'Check with MMBE the stock loaded.',
      ],
    },
    tx: ['FBL3N', 'MMBE'],
  },
];

// Swim lanes of the process diagrams.
const LANES = {
  buy: { it: 'Acquisti', en: 'Purchasing' },
  wh: { it: 'Magazzino', en: 'Warehouse' },
  fin: { it: 'Contabilità', en: 'Accounting' },
  bank: { it: 'Banca', en: 'Bank' },
  sales: { it: 'Vendite', en: 'Sales' },
  credit: { it: 'Credito', en: 'Credit' },
  prod: { it: 'Produzione', en: 'Production' },
  ctrl: { it: 'Controlling', en: 'Controlling' },
  budget: { it: 'Budget', en: 'Budget' },
  hr: { it: 'Personale', en: 'HR' },
  group: { it: 'Gruppo', en: 'Group' },
  assets: { it: 'Cespiti', en: 'Assets' },
};

// Process diagrams. A step is done when any of its codes has been run; `e` is the accounting
// entry shown in a preformatted block (line feeds between lines, credit lines of journal-style
// entries indented by four spaces), or null when the step posts nothing.
const PROCESSES = {
  p2p: {
    title: { it: 'Procure-to-pay (P2P)', en: 'Procure-to-pay (P2P)' },
    sub: { it: 'Dal fabbisogno al pagamento del fornitore', en: 'From requirement to supplier payment' },
    steps: [
      {
        id: 'pr',
        lane: 'buy',
        x: 0,
        t: { it: 'Richiesta d\'acquisto', en: 'Purchase requisition' },
        d: {
          it: 'Chi ha il fabbisogno chiede materiale o servizi; nessuna registrazione contabile.',
          en: 'The requester asks for material or services; nothing is posted to accounting.',
        },
        e: null,
        tx: ['ME51N'],
        obj: { it: 'EBAN', en: 'EBAN' },
      },
      {
        id: 'po',
        lane: 'buy',
        x: 1,
        t: { it: 'Ordine d\'acquisto', en: 'Purchase order' },
        d: {
          it: 'Il buyer ordina al fornitore quantità e prezzo, anche con riferimento alla richiesta.',
          en: 'The buyer orders quantity and price from the supplier, also with reference to the requisition.',
        },
        e: null,
        tx: ['ME21N'],
        obj: { it: 'EKKO/EKPO', en: 'EKKO/EKPO' },
      },
      {
        id: 'gr',
        lane: 'wh',
        x: 2,
        t: { it: 'Entrata merci', en: 'Goods receipt' },
        d: {
          it: 'Il magazzino riceve la merce con il movimento 101: lo stock aumenta e nasce un debito non ancora fatturato.',
          en: 'The warehouse receives the goods with movement 101: stock increases and an uninvoiced liability arises.',
        },
        e: {
          it: 'Dare 13100000 Materie prime\n    Avere 21700000 EM/FR',
          en: 'Debit 13100000 Raw materials\n    Credit 21700000 GR/IR',
        },
        tx: ['MIGO'],
        done: ['MIGO:PO'],
        obj: { it: 'MATDOC, ACDOCA', en: 'MATDOC, ACDOCA' },
      },
      {
        id: 'iv',
        lane: 'fin',
        x: 3,
        t: { it: 'Verifica fattura', en: 'Invoice verification' },
        d: {
          it: 'La fattura viene confrontata con ordine ed entrata merci; oltre la tolleranza resta bloccata al pagamento.',
          en: 'The invoice is matched against order and goods receipt; beyond the tolerance it stays blocked for payment.',
        },
        e: {
          it: 'Dare 21700000 EM/FR\nDare 12600000 IVA a credito\n    Avere 21100000 Fornitore',
          en: 'Debit 21700000 GR/IR\nDebit 12600000 Input tax\n    Credit 21100000 Supplier',
        },
        tx: ['MIRO'],
        obj: { it: 'RBKP, ACDOCA', en: 'RBKP, ACDOCA' },
      },
      {
        id: 'rel',
        lane: 'fin',
        x: 4,
        t: { it: 'Sblocco fattura', en: 'Release invoice' },
        d: {
          it: 'Una fattura bloccata (R) viene rilasciata e diventa pagabile.',
          en: 'A blocked invoice (R) is released and becomes payable.',
        },
        e: null,
        tx: ['MRBR'],
        obj: null,
      },
      {
        id: 'pay',
        lane: 'fin',
        x: 5,
        t: { it: 'Pagamento (mandato)', en: 'Payment' },
        d: {
          it: 'Il programma pagamenti paga le partite in scadenza e le pareggia contro il conto uscite in transito.',
          en: 'The payment run pays the items due and clears them against the outgoing clearing account.',
        },
        e: {
          it: 'Dare 21100000 Fornitore\n    Avere 11001010 Banca uscite',
          en: 'Debit 21100000 Supplier\n    Credit 11001010 Bank outgoing',
        },
        tx: ['F110', 'F-53'],
        obj: null,
      },
      {
        id: 'bank',
        lane: 'bank',
        x: 6,
        t: { it: 'Estratto conto', en: 'Bank statement' },
        d: {
          it: 'L\'estratto conferma l\'addebito e sposta l\'importo dal conto transitorio al conto banca.',
          en: 'The statement confirms the debit and moves the amount from the clearing account to the bank account.',
        },
        e: {
          it: 'Dare 11001010 Banca uscite\n    Avere 11001000 Banca',
          en: 'Debit 11001010 Bank outgoing\n    Credit 11001000 Bank',
        },
        tx: ['FF67'],
        obj: null,
      },
    ],
    edges: [
      ['pr', 'po'],
      ['po', 'gr'],
      ['gr', 'iv'],
      ['iv', 'rel'],
      ['iv', 'pay'],
      ['rel', 'pay'],
      ['pay', 'bank'],
    ],
  },
  o2c: {
    title: { it: 'Order-to-cash (O2C)', en: 'Order-to-cash (O2C)' },
    sub: { it: 'Dall\'ordine del cliente all\'incasso', en: 'From customer order to cash' },
    steps: [
      {
        id: 'so',
        lane: 'sales',
        x: 0,
        t: { it: 'Ordine cliente', en: 'Sales order' },
        d: {
          it: 'L\'ordine fissa materiali, quantità e prezzi e passa i controlli di disponibilità e di credito.',
          en: 'The order fixes materials, quantities and prices and goes through the availability and credit checks.',
        },
        e: null,
        tx: ['VA01'],
        obj: { it: 'VBAK/VBAP', en: 'VBAK/VBAP' },
      },
      {
        id: 'cr',
        lane: 'credit',
        x: 1,
        t: { it: 'Sblocco credito', en: 'Credit release' },
        d: {
          it: 'Un ordine oltre il limite di fido resta bloccato finché il credito non lo rilascia.',
          en: 'An order beyond the credit limit stays blocked until credit management releases it.',
        },
        e: null,
        tx: ['VKM1', 'UKM_BP'],
        obj: null,
      },
      {
        id: 'dl',
        lane: 'wh',
        x: 2,
        t: { it: 'Consegna', en: 'Delivery' },
        d: {
          it: 'La consegna in uscita prepara la spedizione delle posizioni dell\'ordine.',
          en: 'The outbound delivery prepares the shipment of the order\'s items.',
        },
        e: null,
        tx: ['VL01N'],
        obj: { it: 'LIKP/LIPS', en: 'LIKP/LIPS' },
      },
      {
        id: 'gi',
        lane: 'wh',
        x: 3,
        t: { it: 'Uscita merci', en: 'Goods issue' },
        d: {
          it: 'Il movimento 601 riduce lo stock e registra il costo del venduto con cliente e materiale.',
          en: 'Movement 601 reduces stock and posts the cost of goods sold with customer and material.',
        },
        e: {
          it: 'Dare 50000000 Costo del venduto\n    Avere 13200000 Prodotti finiti',
          en: 'Debit 50000000 COGS\n    Credit 13200000 Finished goods',
        },
        tx: ['VL02N'],
        obj: null,
      },
      {
        id: 'bi',
        lane: 'sales',
        x: 4,
        t: { it: 'Fatturazione', en: 'Billing' },
        d: {
          it: 'La fattura nasce dalla consegna e registra credito, ricavo e IVA.',
          en: 'The billing document arises from the delivery and posts receivable, revenue and tax.',
        },
        e: {
          it: 'Dare 12100000 Cliente\n    Avere 41000000 Ricavi\n    Avere 22000000 IVA a debito',
          en: 'Debit 12100000 Customer\n    Credit 41000000 Revenue\n    Credit 22000000 Output tax',
        },
        tx: ['VF01'],
        obj: { it: 'VBRK/VBRP', en: 'VBRK/VBRP' },
      },
      {
        id: 'pa',
        lane: 'bank',
        x: 5,
        t: { it: 'Incasso', en: 'Payment' },
        d: {
          it: 'L\'incasso arriva con l\'estratto conto e pareggia la fattura del cliente.',
          en: 'The receipt arrives with the bank statement and clears the customer\'s invoice.',
        },
        e: {
          it: 'Dare 11001000 Banca\n    Avere 12100000 Cliente',
          en: 'Debit 11001000 Bank\n    Credit 12100000 Customer',
        },
        tx: ['FF67', 'F-28'],
        obj: null,
      },
      {
        id: 'du',
        lane: 'credit',
        x: 6,
        t: { it: 'Solleciti', en: 'Dunning' },
        d: {
          it: 'Le fatture scadute e non pagate ricevono un sollecito di livello crescente con i giorni di ritardo.',
          en: 'Overdue unpaid invoices get a dunning notice whose level grows with the days overdue.',
        },
        e: null,
        tx: ['F150'],
        obj: null,
      },
    ],
    edges: [
      ['so', 'cr'],
      ['so', 'dl'],
      ['cr', 'dl'],
      ['dl', 'gi'],
      ['gi', 'bi'],
      ['bi', 'pa'],
      ['bi', 'du'],
    ],
  },
  r2r: {
    title: { it: 'Record-to-report (R2R)', en: 'Record-to-report (R2R)' },
    sub: { it: 'Dalle registrazioni al bilancio', en: 'From postings to financial statements' },
    steps: [
      {
        id: 'je',
        lane: 'fin',
        x: 0,
        t: { it: 'Scritture Co.Ge.', en: 'G/L entries' },
        d: {
          it: 'Le scritture manuali registrano i fatti che nessun altro modulo registra, in tutti i ledger o in uno solo.',
          en: 'Manual entries post the events no other module posts, to all ledgers or to one only.',
        },
        e: {
          it: 'Dare costo / Avere banca (esempio)',
          en: 'Debit expense / Credit bank (example)',
        },
        tx: ['FB50', 'FB50L'],
        obj: null,
      },
      {
        id: 'ac',
        lane: 'fin',
        x: 1,
        t: { it: 'Ratei e risconti', en: 'Accruals' },
        d: {
          it: 'I costi di competenza del mese si registrano con storno automatico nel mese successivo.',
          en: 'Costs belonging to the month are posted with an automatic reversal in the next month.',
        },
        e: { it: 'Dare costo / Avere 21900000', en: 'Debit expense / Credit 21900000' },
        tx: ['FBS1', 'F.81'],
        obj: null,
      },
      {
        id: 'dp',
        lane: 'assets',
        x: 2,
        t: { it: 'Ammortamenti', en: 'Depreciation' },
        d: {
          it: 'L\'esecuzione ammortamenti registra la quota del periodo di ogni cespite.',
          en: 'The depreciation run posts each asset\'s share for the period.',
        },
        e: { it: 'Dare 64000000 / Avere fondo amm.', en: 'Debit 64000000 / Credit acc. dep.' },
        tx: ['AFAB'],
        obj: null,
      },
      {
        id: 'fx',
        lane: 'fin',
        x: 3,
        t: { it: 'Valutazione valuta', en: 'FX valuation' },
        d: {
          it: 'Le partite aperte in valuta si rivalutano al cambio della data chiave.',
          en: 'Open foreign-currency items are revalued at the key-date rate.',
        },
        e: {
          it: 'Dare/Avere rettifica / 72100000-73100000',
          en: 'Debit/Credit adjustment / 72100000-73100000',
        },
        tx: ['FAGL_FCV'],
        obj: null,
      },
      {
        id: 'co',
        lane: 'ctrl',
        x: 4,
        t: { it: 'Allocazioni CO', en: 'CO allocations' },
        d: {
          it: 'Ripartizioni e liquidazioni portano i costi ai loro destinatari finali.',
          en: 'Assessments and settlements bring costs to their final receivers.',
        },
        e: { it: 'Elementi secondari 94xxxxxx', en: 'Secondary elements 94xxxxxx' },
        tx: ['KSU5', 'KO88'],
        obj: null,
      },
      {
        id: 'tb',
        lane: 'fin',
        x: 5,
        t: { it: 'Bilancio di verifica e bilancio', en: 'Trial balance and statements' },
        d: {
          it: 'Il bilancio di verifica controlla i saldi, il bilancio li raggruppa in stato patrimoniale e conto economico.',
          en: 'The trial balance checks the balances, the statements group them into balance sheet and P&L.',
        },
        e: null,
        tx: ['FAGLB03', 'F.01'],
        obj: null,
      },
      {
        id: 'cx',
        lane: 'group',
        x: 6,
        t: { it: 'Consolidato', en: 'Consolidation' },
        d: {
          it: 'Le società del gruppo si sommano in valuta di gruppo e i rapporti interni si eliminano.',
          en: 'The group\'s company codes are added in group currency and internal relations are eliminated.',
        },
        e: null,
        tx: ['CXE'],
        obj: null,
      },
    ],
  },
  close: {
    title: { it: 'Chiusura di periodo', en: 'Period-end close' },
    sub: { it: 'Sequenza delle attività di fine mese', en: 'Sequence of month-end tasks' },
    steps: [
      {
        id: 'p',
        lane: 'fin',
        x: 0,
        t: { it: 'Periodi', en: 'Periods' },
        d: {
          it: 'Si apre il nuovo periodo e si chiudono quelli già conclusi.',
          en: 'The new period is opened and the finished ones are closed.',
        },
        e: null,
        tx: ['OB52'],
        obj: null,
      },
      {
        id: 'a',
        lane: 'fin',
        x: 1,
        t: { it: 'Ratei', en: 'Accruals' },
        d: {
          it: 'Si stornano i ratei del mese precedente e si registrano quelli nuovi.',
          en: 'Last month\'s accruals are reversed and the new ones are posted.',
        },
        e: null,
        tx: ['F.81', 'FBS1'],
        done: ['F.81', 'FBS1'],
        obj: null,
      },
      {
        id: 'd',
        lane: 'assets',
        x: 2,
        t: { it: 'Ammortamenti', en: 'Depreciation' },
        d: {
          it: 'L\'esecuzione ammortamenti registra la quota del mese.',
          en: 'The depreciation run posts the month\'s share.',
        },
        e: null,
        tx: ['AFAB'],
        done: ['AFAB'],
        obj: null,
      },
      {
        id: 'v',
        lane: 'fin',
        x: 3,
        t: { it: 'Valuta', en: 'FX' },
        d: {
          it: 'Le partite aperte in valuta si valutano al cambio di fine mese.',
          en: 'Open foreign-currency items are valued at the month-end rate.',
        },
        e: null,
        tx: ['FAGL_FCV'],
        done: ['FAGL_FCV'],
        obj: null,
      },
      {
        id: 'c',
        lane: 'ctrl',
        x: 4,
        t: { it: 'Allocazioni', en: 'Allocations' },
        d: {
          it: 'Attività, ripartizioni e liquidazioni chiudono il controlling del mese.',
          en: 'Activities, assessments and settlements close the month in controlling.',
        },
        e: null,
        tx: ['KB21N', 'KSU5', 'KO88'],
        done: ['KB21N', 'KSU5', 'KO88'],
        obj: null,
      },
      {
        id: 'r',
        lane: 'fin',
        x: 5,
        t: { it: 'Reporting', en: 'Reporting' },
        d: {
          it: 'Bilancio e bilancio di verifica mostrano il risultato del mese.',
          en: 'Statements and trial balance show the month\'s result.',
        },
        e: null,
        tx: ['F.01', 'FAGLB03'],
        obj: null,
      },
      {
        id: 'y',
        lane: 'fin',
        x: 6,
        t: { it: 'Fine anno', en: 'Year end' },
        d: {
          it: 'A fine esercizio i saldi patrimoniali passano all\'anno nuovo e il risultato agli utili portati a nuovo.',
          en: 'At year end the balance-sheet balances pass to the new year and the result to retained earnings.',
        },
        e: null,
        tx: ['FAGLGVTR'],
        obj: null,
      },
    ],
  },
  a2r: {
    title: { it: 'Acquire-to-retire (cespiti)', en: 'Acquire-to-retire (assets)' },
    sub: { it: 'La vita di un cespite', en: 'Life of an asset' },
    steps: [
      {
        id: 'm',
        lane: 'assets',
        x: 0,
        t: { it: 'Anagrafica', en: 'Master' },
        d: {
          it: 'Il cespite nasce nella sua classe, che ne determina conti e vita utile, con un centro di costo.',
          en: 'The asset is created in its class, which sets its accounts and useful life, with a cost center.',
        },
        e: null,
        tx: ['AS01'],
        obj: { it: 'ANLA', en: 'ANLA' },
      },
      {
        id: 'a',
        lane: 'fin',
        x: 1,
        t: { it: 'Acquisizione', en: 'Acquisition' },
        d: {
          it: 'L\'acquisto dal fornitore o con contropartita automatica capitalizza il valore.',
          en: 'The purchase from a supplier or with automatic offset capitalizes the value.',
        },
        e: {
          it: 'Dare 16xxxxxx cespite + IVA\n    Avere fornitore',
          en: 'Debit 16xxxxxx asset + tax\n    Credit supplier',
        },
        tx: ['F-90', 'ABZON'],
        obj: null,
      },
      {
        id: 'd',
        lane: 'assets',
        x: 2,
        t: { it: 'Ammortamento', en: 'Depreciation' },
        d: {
          it: 'Ogni mese la quota di ammortamento va sul centro di costo del cespite.',
          en: 'Every month the depreciation share goes to the asset\'s cost center.',
        },
        e: {
          it: 'Dare 64000000 (centro di costo)\n    Avere fondo amm. 16xx0000',
          en: 'Debit 64000000 (cost center)\n    Credit acc. dep. 16xx0000',
        },
        tx: ['AFAB'],
        obj: null,
      },
      {
        id: 'x',
        lane: 'assets',
        x: 3,
        t: { it: 'Analisi', en: 'Analysis' },
        d: {
          it: 'Asset Explorer e libro cespiti mostrano valori, ammortamenti e valore netto.',
          en: 'Asset Explorer and the asset history sheet show values, depreciation and net book value.',
        },
        e: null,
        tx: ['AW01N', 'AR02'],
        obj: null,
      },
      {
        id: 'r',
        lane: 'fin',
        x: 4,
        t: { it: 'Dismissione', en: 'Retirement' },
        d: {
          it: 'La vendita o la rottamazione elimina valore e fondo e registra la plus o minusvalenza.',
          en: 'Sale or scrapping removes value and accumulated depreciation and posts the gain or loss.',
        },
        e: {
          it: 'Dare fondo amm. + cliente\n    Avere cespite + IVA ± 72000000/73000000',
          en: 'Debit acc. dep. + customer\n    Credit asset + tax ± 72000000/73000000',
        },
        tx: ['ABAON', 'ABAVN'],
        obj: null,
      },
    ],
  },
  cash: {
    title: { it: 'Banca e liquidità', en: 'Bank and liquidity' },
    sub: { it: 'Pagamenti, incassi, estratti, previsione', en: 'Payments, receipts, statements, forecast' },
    steps: [
      {
        id: 'o',
        lane: 'fin',
        x: 0,
        t: { it: 'Pagamenti', en: 'Payments' },
        d: {
          it: 'Il programma pagamenti paga i fornitori sul conto uscite in transito.',
          en: 'The payment run pays the suppliers to the outgoing clearing account.',
        },
        e: { it: 'Dare fornitore / Avere 11001010', en: 'Debit supplier / Credit 11001010' },
        tx: ['F110'],
        obj: null,
      },
      {
        id: 's',
        lane: 'bank',
        x: 1,
        t: { it: 'Estratto conto', en: 'Statement' },
        d: {
          it: 'L\'estratto pareggia le uscite in transito e abbina gli incassi alle fatture per riferimento e importo.',
          en: 'The statement clears the outgoing items in transit and matches receipts to invoices by reference and amount.',
        },
        e: {
          it: 'Dare 11001010 / Avere 11001000; Dare 11001000 / Avere cliente',
          en: 'Debit 11001010 / Credit 11001000; Debit 11001000 / Credit customer',
        },
        tx: ['FF67'],
        obj: null,
      },
      {
        id: 'c',
        lane: 'fin',
        x: 2,
        t: { it: 'Chiarimento', en: 'Clarification' },
        d: {
          it: 'Gli incassi non abbinati passano da 11001020 al cliente giusto.',
          en: 'Unmatched receipts move from 11001020 to the right customer.',
        },
        e: null,
        tx: ['FBL3N', 'F-28'],
        obj: null,
      },
      {
        id: 'f',
        lane: 'fin',
        x: 3,
        t: { it: 'Liquidità', en: 'Liquidity' },
        d: {
          it: 'La posizione di cassa mostra saldo banca, movimenti in transito e previsione per scadenza.',
          en: 'The cash position shows bank balance, items in transit and the forecast by due date.',
        },
        e: null,
        tx: ['FF7A'],
        obj: null,
      },
    ],
  },
  overhead: {
    title: { it: 'Controllo costi generali', en: 'Overhead cost controlling' },
    sub: {
      it: 'Pianificazione, costi primari, allocazioni, analisi',
      en: 'Planning, primary costs, allocations, analysis',
    },
    steps: [
      {
        id: 'm',
        lane: 'ctrl',
        x: 0,
        t: { it: 'Dati anagrafici', en: 'Master data' },
        d: {
          it: 'Centri di costo e tipi attività descrivono dove nascono i costi e come si misurano le prestazioni.',
          en: 'Cost centers and activity types describe where costs arise and how services are measured.',
        },
        e: null,
        tx: ['KS01', 'KL01'],
        obj: { it: 'CSKS', en: 'CSKS' },
      },
      {
        id: 'p',
        lane: 'ctrl',
        x: 1,
        t: { it: 'Pianificazione', en: 'Planning' },
        d: {
          it: 'Si pianificano i costi per centro e conto e le tariffe delle attività.',
          en: 'Costs are planned by center and account, together with the activity prices.',
        },
        e: null,
        tx: ['KP06', 'KP26'],
        obj: null,
      },
      {
        id: 'a',
        lane: 'fin',
        x: 2,
        t: { it: 'Costi primari', en: 'Primary costs' },
        d: {
          it: 'Fatture e stipendi portano i costi primari sui centri di costo.',
          en: 'Invoices and salaries bring primary costs to the cost centers.',
        },
        e: {
          it: 'Dare costo (centro di costo) / Avere fornitore',
          en: 'Debit expense (cost center) / Credit supplier',
        },
        tx: ['FB60', 'PC00'],
        obj: null,
      },
      {
        id: 'l',
        lane: 'ctrl',
        x: 3,
        t: { it: 'Attività', en: 'Activities' },
        d: {
          it: 'Le prestazioni interne si allocano come quantità per tariffa.',
          en: 'Internal services are allocated as quantity times price.',
        },
        e: {
          it: '94100000: Dare ricevente / Avere mittente',
          en: '94100000: Debit receiver / Credit sender',
        },
        tx: ['KB21N'],
        obj: null,
      },
      {
        id: 's',
        lane: 'ctrl',
        x: 4,
        t: { it: 'Ripartizione', en: 'Assessment' },
        d: {
          it: 'I costi dei servizi generali si ripartiscono ai riceventi in percentuale.',
          en: 'The facility costs are assessed to the receivers by percentage.',
        },
        e: {
          it: '94200000: Dare riceventi / Avere mittente',
          en: '94200000: Debit receivers / Credit sender',
        },
        tx: ['KSU1', 'KSU5'],
        obj: null,
      },
      {
        id: 'o',
        lane: 'ctrl',
        x: 5,
        t: { it: 'Ordini interni', en: 'Internal orders' },
        d: {
          it: 'Gli ordini raccolgono i costi di un\'iniziativa e li liquidano al centro di costo.',
          en: 'Orders collect an initiative\'s costs and settle them to the cost center.',
        },
        e: { it: '94300000', en: '94300000' },
        tx: ['KO01', 'KO88'],
        obj: null,
      },
      {
        id: 'r',
        lane: 'ctrl',
        x: 6,
        t: { it: 'Analisi', en: 'Analysis' },
        d: {
          it: 'Piano e consuntivo per centro e partite singole spiegano gli scostamenti.',
          en: 'Plan and actual by center and the line items explain the variances.',
        },
        e: null,
        tx: ['S_ALR_87013611', 'KSB1'],
        obj: null,
      },
    ],
  },
  p2m: {
    title: { it: 'Plan-to-produce', en: 'Plan-to-produce' },
    sub: { it: 'Dalla distinta base al costo del prodotto', en: 'From BOM to product cost' },
    steps: [
      {
        id: 'b',
        lane: 'prod',
        x: 0,
        t: { it: 'Distinta base e ciclo', en: 'BOM and routing' },
        d: {
          it: 'Distinta base e ciclo di lavoro dicono di che cosa e come si fa il prodotto.',
          en: 'Bill of materials and routing say what the product is made of and how.',
        },
        e: null,
        tx: ['CS01', 'CA01'],
        obj: { it: 'STKO/PLKO', en: 'STKO/PLKO' },
      },
      {
        id: 'c',
        lane: 'ctrl',
        x: 1,
        t: { it: 'Stima costi', en: 'Cost estimate' },
        d: {
          it: 'La stima valorizza componenti, attività e costi generali; il rilascio fissa il nuovo prezzo standard.',
          en: 'The estimate values components, activities and overhead; its release sets the new standard price.',
        },
        e: {
          it: 'Rilascio: rivalutazione stock 52200000',
          en: 'Release: stock revaluation 52200000',
        },
        tx: ['CK11N', 'KP26'],
        obj: null,
      },
      {
        id: 'o',
        lane: 'prod',
        x: 2,
        t: { it: 'Ordine di produzione', en: 'Production order' },
        d: {
          it: 'L\'ordine fissa quantità, componenti e operazioni e va rilasciato prima della conferma.',
          en: 'The order fixes quantity, components and operations and must be released before confirmation.',
        },
        e: null,
        tx: ['CO01'],
        obj: null,
      },
      {
        id: 'f',
        lane: 'prod',
        x: 3,
        t: { it: 'Conferma', en: 'Confirmation' },
        d: {
          it: 'La conferma registra ore, prelievi dei componenti e carico del prodotto finito.',
          en: 'The confirmation posts hours, component issues and the finished-goods receipt.',
        },
        e: {
          it: 'Dare ordine / Avere centro di costo (94100000)\nDare 51100000 (ordine) / Avere materie prime\nDare prodotti finiti / Avere 52000000 (ordine)',
          en: 'Debit order / Credit cost center (94100000)\nDebit 51100000 (order) / Credit raw materials\nDebit finished goods / Credit 52000000 (order)',
        },
        tx: ['CO11N', 'MIGO'],
        done: ['CO11N', 'MIGO:ORD'],
        obj: null,
      },
      {
        id: 's',
        lane: 'ctrl',
        x: 4,
        t: { it: 'Liquidazione', en: 'Settlement' },
        d: {
          it: 'Il saldo dell\'ordine, lo scostamento di produzione, viene liquidato in contabilità.',
          en: 'The order\'s balance, the production variance, is settled to accounting.',
        },
        e: {
          it: 'Dare 52300000 scostamenti / Avere ordine',
          en: 'Debit 52300000 variances / Credit order',
        },
        tx: ['KO88'],
        obj: null,
      },
      {
        id: 'p',
        lane: 'ctrl',
        x: 5,
        t: { it: 'Margine', en: 'Margin' },
        d: {
          it: 'La margin analysis mette a confronto ricavi e costo del venduto per materiale e cliente.',
          en: 'Margin analysis sets revenue against cost of goods sold by material and customer.',
        },
        e: null,
        tx: ['KE30'],
        obj: null,
      },
    ],
  },
  fm: {
    title: { it: 'Ciclo della spesa pubblica (PSM-FM)', en: 'Public spending cycle (PSM-FM)' },
    sub: { it: 'Budget → impegno → fattura → pagamento', en: 'Budget → commitment → invoice → payment' },
    steps: [
      {
        id: 'b',
        lane: 'budget',
        x: 0,
        t: { it: 'Stanziamento', en: 'Budget' },
        d: {
          it: 'Lo stanziamento iniziale assegna il budget a centro fondi e posta impegni.',
          en: 'The original budget assigns funds to funds center and commitment item.',
        },
        e: null,
        tx: ['FMBB'],
        obj: { it: 'FMBDT', en: 'FMBDT' },
      },
      {
        id: 'v',
        lane: 'budget',
        x: 1,
        t: { it: 'Variazioni', en: 'Changes' },
        d: {
          it: 'Incrementi, diminuzioni e storni modificano il budget; lo storno non cambia il totale.',
          en: 'Supplements, returns and transfers change the budget; a transfer leaves the total unchanged.',
        },
        e: null,
        tx: ['FMBB'],
        obj: null,
      },
      {
        id: 'e',
        lane: 'budget',
        x: 2,
        t: { it: 'Prenotazione', en: 'Earmark' },
        d: {
          it: 'La prenotazione riserva budget per una spesa prevista e riduce subito il disponibile.',
          en: 'The earmark reserves budget for a planned expense and reduces availability at once.',
        },
        e: null,
        tx: ['FMX1'],
        obj: { it: 'KBLP', en: 'KBLP' },
      },
      {
        id: 'c',
        lane: 'budget',
        x: 3,
        t: { it: 'Impegno', en: 'Commitment' },
        d: {
          it: 'L\'impegno giuridico verso il fornitore consuma la prenotazione che richiama.',
          en: 'The legal commitment to the supplier consumes the earmark it refers to.',
        },
        e: null,
        tx: ['FMZ1'],
        obj: null,
      },
      {
        id: 'i',
        lane: 'fin',
        x: 4,
        t: { it: 'Fattura (liquidazione)', en: 'Invoice' },
        d: {
          it: 'La fattura con l\'impegno trasforma l\'impegno in consuntivo, dopo il controllo disponibilità.',
          en: 'The invoice with the commitment turns the commitment into actuals, after the availability check.',
        },
        e: {
          it: 'Dare costo (centro di costo → centro fondi) / Avere fornitore',
          en: 'Debit expense (cost center → funds center) / Credit supplier',
        },
        tx: ['FB60'],
        obj: null,
      },
      {
        id: 'p',
        lane: 'bank',
        x: 5,
        t: { it: 'Pagamento (mandato)', en: 'Payment' },
        d: {
          it: 'Il pagamento estingue il debito verso il fornitore.',
          en: 'The payment settles the payable to the supplier.',
        },
        e: { it: 'Dare fornitore / Avere banca', en: 'Debit supplier / Credit bank' },
        tx: ['F-53', 'F110'],
        obj: null,
      },
      {
        id: 'r',
        lane: 'budget',
        x: 6,
        t: { it: 'Controllo', en: 'Control' },
        d: {
          it: 'Il report di disponibilità mostra budget, impegni, consuntivo e disponibile.',
          en: 'The availability report shows budget, commitments, actuals and what is available.',
        },
        e: null,
        tx: ['FMRP'],
        obj: null,
      },
    ],
  },
  h2r: {
    title: { it: 'Hire-to-retire e payroll', en: 'Hire-to-retire and payroll' },
    sub: { it: 'Dall\'assunzione alla registrazione del payroll', en: 'From hiring to payroll posting' },
    steps: [
      {
        id: 'h',
        lane: 'hr',
        x: 0,
        t: { it: 'Assunzione', en: 'Hiring' },
        d: {
          it: 'Il dipendente entra con unità organizzativa, posizione, centro di costo e retribuzione.',
          en: 'The employee joins with organizational unit, position, cost center and pay.',
        },
        e: null,
        tx: ['PA30'],
        obj: { it: 'PA0001', en: 'PA0001' },
      },
      {
        id: 'p',
        lane: 'hr',
        x: 1,
        t: { it: 'Payroll', en: 'Payroll' },
        d: {
          it: 'Il payroll calcola lordo, contributi, ritenute e netto di ogni dipendente.',
          en: 'Payroll computes gross pay, contributions, withholding tax and net pay of each employee.',
        },
        e: null,
        tx: ['PC00'],
        obj: null,
      },
      {
        id: 'f',
        lane: 'fin',
        x: 2,
        t: { it: 'Registrazione in FI', en: 'FI posting' },
        d: {
          it: 'Il risultato passa in contabilità: costi per centro di costo, debiti verso dipendenti, erario ed enti.',
          en: 'The result goes to accounting: costs by cost center, payables to employees, tax office and social security.',
        },
        e: {
          it: 'Dare 61000000/61100000 (centro di costo)\n    Avere 23000000/23100000/23200000',
          en: 'Debit 61000000/61100000 (cost center)\n    Credit 23000000/23100000/23200000',
        },
        tx: ['PC00'],
        obj: null,
      },
      {
        id: 'c',
        lane: 'ctrl',
        x: 3,
        t: { it: 'Analisi costi', en: 'Cost analysis' },
        d: {
          it: 'I costi del personale compaiono sui centri di costo, nelle partite singole e nel confronto piano/consuntivo.',
          en: 'Personnel costs show on the cost centers, in the line items and in the plan/actual comparison.',
        },
        e: null,
        tx: ['KSB1', 'S_ALR_87013611'],
        obj: null,
      },
    ],
  },
  group: {
    title: { it: 'Intercompany e consolidato', en: 'Intercompany and consolidation' },
    sub: {
      it: 'Dalle fatture infragruppo al bilancio consolidato',
      en: 'From intercompany invoices to consolidated statements',
    },
    steps: [
      {
        id: 's',
        lane: 'fin',
        x: 0,
        t: { it: 'Fattura IC (venditore)', en: 'IC invoice (seller)' },
        d: {
          it: 'La 1010 fattura alla 1710 con il trading partner.',
          en: '1010 invoices 1710 with trading partner.',
        },
        e: {
          it: 'Dare 12110000 (partner 1710) / Avere 41100000',
          en: 'Debit 12110000 (partner 1710) / Credit 41100000',
        },
        tx: ['FB70'],
        obj: null,
      },
      {
        id: 'b',
        lane: 'fin',
        x: 1,
        t: { it: 'Fattura IC (acquirente)', en: 'IC invoice (buyer)' },
        d: {
          it: 'La 1710 registra la stessa fattura come costo verso la 1010, con il trading partner.',
          en: '1710 posts the same invoice as an expense towards 1010, with trading partner.',
        },
        e: {
          it: 'Dare 68000000 / Avere 21110000 (partner 1010)',
          en: 'Debit 68000000 / Credit 21110000 (partner 1010)',
        },
        tx: ['FB60'],
        obj: null,
      },
      {
        id: 'v',
        lane: 'fin',
        x: 2,
        t: { it: 'Valutazione', en: 'Valuation' },
        d: {
          it: 'Le partite intercompany in valuta si valutano al cambio di chiusura.',
          en: 'Intercompany items in a foreign currency are valued at the closing rate.',
        },
        e: null,
        tx: ['FAGL_FCV'],
        done: ['FAGL_FCV'],
        obj: null,
      },
      {
        id: 'c',
        lane: 'group',
        x: 3,
        t: { it: 'Consolidato', en: 'Consolidation' },
        d: {
          it: 'Le società si sommano convertite in EUR e le righe con trading partner si eliminano.',
          en: 'The company codes are added translated to EUR and the lines with a trading partner are eliminated.',
        },
        e: null,
        tx: ['CXE'],
        obj: null,
      },
    ],
  },
};

// Questions and answers that the tutor ranks first. `href` is where the answer leads: a
// transaction ("#/tx/" plus `tx`) or a page.
const FAQ = [
  {
    q: { it: 'Cos\'è il conto EM/FR (21700000)?', en: 'What is the GR/IR account (21700000)?' },
    a: {
      it: 'È il conto transitorio tra entrata merci e fattura: l\'entrata merci lo accredita al prezzo d\'ordine, MIRO lo addebita. Un saldo in Avere è merce ricevuta non fatturata, in Dare merce fatturata non ricevuta; a fine mese si analizza con FBL3N.',
      en: 'It is the clearing account between goods receipt and invoice: the receipt credits it at the PO price, MIRO debits it. A credit balance means received but not invoiced, a debit balance invoiced but not received; it is analysed at month end with FBL3N.',
    },
    tx: 'MIGO',
    href: '#/tx/MIGO',
  },
  {
    q: { it: 'Come registro una fattura fornitore?', en: 'How do I post a supplier invoice?' },
    a: {
      it: 'Senza ordine d\'acquisto con FB60: fornitore, conto di costo con centro di costo e codice IVA. Con un ordine con MIRO, che esegue il controllo a tre vie tra ordine, entrata merci e fattura.',
      en: 'Without a purchase order with FB60: supplier, expense account with cost center and tax code. With a purchase order with MIRO, which runs the three-way match of order, goods receipt and invoice.',
    },
    tx: 'FB60',
    href: '#/tx/FB60',
  },
  {
    q: {
      it: 'Differenza tra prezzo standard e medio mobile',
      en: 'Standard vs moving average price',
    },
    a: {
      it: 'Il prezzo standard (S) è fisso: le differenze d\'acquisto vanno a 52100000; si usa per i prodotti finiti. Il prezzo medio mobile (V) si ricalcola a ogni entrata come (valore stock + valore entrata) / quantità totale; si usa per materie prime e merci.',
      en: 'The standard price (S) is fixed: purchase differences go to 52100000; it is used for finished goods. The moving average price (V) is recomputed at each receipt as (stock value + receipt value) / total quantity; it is used for raw materials and trading goods.',
    },
    tx: 'MM01',
    href: '#/tx/MM01',
  },
  {
    q: { it: 'Perché il mio ordine cliente è bloccato?', en: 'Why is my sales order blocked?' },
    a: {
      it: 'L\'esposizione del cliente (partite aperte + ordini non fatturati + questo ordine) supera il limite di fido. Controllala con UKM_BP, poi rilascia l\'ordine con VKM1: un ordine bloccato resta bloccato finché non viene rilasciato. Un limite più alto con BPCH vale per gli ordini successivi del cliente.',
      en: 'The customer\'s exposure (open items + unbilled orders + this order) is above the credit limit. Check it with UKM_BP, then release the order with VKM1: a blocked order stays blocked until it is released. A higher limit with BPCH serves the customer\'s later orders.',
    },
    tx: 'VKM1',
    href: '#/tx/VKM1',
  },
  {
    q: { it: 'Come funziona l\'ammortamento?', en: 'How does depreciation work?' },
    a: {
      it: 'AFAB calcola l\'ammortamento pianificato cumulato fino al periodo (valore / vita utile × mesi trascorsi) e registra la differenza con quanto già registrato: Dare 64000000 sul centro di costo del cespite, Avere il fondo ammortamento.',
      en: 'AFAB computes the planned cumulative depreciation up to the period (value / useful life × elapsed months) and posts the difference to what was already posted: debit 64000000 on the asset\'s cost center, credit accumulated depreciation.',
    },
    tx: 'AFAB',
    href: '#/tx/AFAB',
  },
  {
    q: { it: 'Cos\'è il token CSRF?', en: 'What is the CSRF token?' },
    a: {
      it: 'Un token anti-contraffazione: lo si ottiene con una GET e l\'header x-csrf-token: Fetch e lo si invia con ogni POST o PATCH; senza token la risposta è 403.',
      en: 'An anti-forgery token: fetch it with a GET and the header x-csrf-token: Fetch and send it with every POST or PATCH; without it the reply is 403.',
    },
    tx: null,
    href: '#/learn/integration',
  },
  {
    q: { it: 'Cos\'è un conto di riconciliazione?', en: 'What is a reconciliation account?' },
    a: {
      it: 'Un conto Co.Ge. aggiornato dai partitari, per esempio 21100000 per i fornitori: non si registra direttamente, FB50 lo rifiuta.',
      en: 'A G/L account updated by the subledgers, for instance 21100000 for suppliers: it cannot be posted directly, FB50 refuses it.',
    },
    tx: 'FB50',
    href: '#/tx/FB50',
  },
  {
    q: { it: 'Errore \'periodo non aperto\'', en: '\'Period not open\' error' },
    a: {
      it: 'La data di registrazione cade in un periodo chiuso: controlla i periodi aperti con OB52 oppure cambia la data.',
      en: 'The posting date falls in a closed period: check the open periods with OB52 or change the date.',
    },
    tx: 'OB52',
    href: '#/tx/OB52',
  },
  {
    q: {
      it: 'Errore \'controllo disponibilità (AVC)\'',
      en: '\'Availability control (AVC)\' error',
    },
    a: {
      it: 'Il centro fondi del centro di costo non ha budget sufficiente per la posta impegni: controlla con FMRP, poi aumenta il budget con FMBB (incremento SUPL o storno TRAN da un\'altra posta) oppure riduci l\'importo. Un nuovo impegno non aiuta: FMX1 e FMZ1 sono controllati sullo stesso budget.',
      en: 'The cost center\'s funds center lacks budget for the commitment item: check with FMRP, then raise the budget with FMBB (a SUPL supplement or a TRAN transfer from another item) or reduce the amount. A new commitment does not help: FMX1 and FMZ1 are checked against the same budget.',
    },
    tx: 'FMRP',
    href: '#/tx/FMRP',
  },
  {
    q: {
      it: 'Cosa sono gli elementi di costo secondari?',
      en: 'What are secondary cost elements?',
    },
    a: {
      it: 'Conti che esistono solo nel CO: 43 attività (94100000), 42 ripartizione (94200000), 21 liquidazione (94300000). Non si registrano con FB50.',
      en: 'Accounts that exist only in CO: 43 activity (94100000), 42 assessment (94200000), 21 settlement (94300000). They cannot be posted in FB50.',
    },
    tx: 'KSU5',
    href: '#/tx/KSU5',
  },
  {
    q: { it: 'Come viene derivato il profit center?', en: 'How is the profit center derived?' },
    a: {
      it: 'Su ogni riga, dal centro di costo, dall\'ordine o dal materiale; quando nulla lo determina si usa il profit center fittizio YB900. Lo vedi aprendo il documento con FB03.',
      en: 'On every line, from the cost center, the order or the material; when nothing determines it the dummy profit center YB900 is used. You see it by opening the document with FB03.',
    },
    tx: 'FB03',
    href: '#/tx/FB03',
  },
  {
    q: { it: 'Cos\'è il controllo a tre vie?', en: 'What is three-way match?' },
    a: {
      it: 'MIRO confronta ordine, entrata merci e fattura: una quantità superiore a quella ricevuta o un prezzo oltre la tolleranza bloccano il pagamento.',
      en: 'MIRO compares order, goods receipt and invoice: a quantity above what was received or a price beyond the tolerance blocks the payment.',
    },
    tx: 'MIRO',
    href: '#/tx/MIRO',
  },
  {
    q: { it: 'Dove vedo il flusso documenti?', en: 'Where do I see the document flow?' },
    a: {
      it: 'Apri un ordine cliente (per esempio da VA05), un ordine d\'acquisto o un documento contabile: la sezione Flusso documenti mostra i documenti collegati e ti porta a ciascuno.',
      en: 'Open a sales order (from VA05, for instance), a purchase order or a journal entry: the Document flow section shows the linked documents and takes you to each of them.',
    },
    tx: 'VA05',
    href: '#/tx/VA05',
  },
  {
    q: { it: 'Ripartizione o distribuzione?', en: 'Assessment or distribution?' },
    a: {
      it: 'La ripartizione usa un elemento di costo di categoria 42: il ricevente vede solo il totale. La distribuzione mantiene gli elementi di costo primari originali.',
      en: 'Assessment uses a category-42 cost element: the receiver sees only the total. Distribution keeps the original primary cost elements.',
    },
    tx: 'KSU5',
    href: '#/tx/KSU5',
  },
  {
    q: {
      it: 'Come si calcola la valutazione in valuta?',
      en: 'How is FX valuation calculated?',
    },
    a: {
      it: 'Per ogni partita aperta: importo in divisa × cambio alla data chiave − importo registrato in valuta locale. La differenza va su un conto di rettifica contro utili o perdite su cambi e si storna il giorno dopo.',
      en: 'For each open item: foreign-currency amount × key-date rate − amount booked in local currency. The difference goes to an adjustment account against FX gain or loss and is reversed the next day.',
    },
    tx: 'FAGL_FCV',
    href: '#/tx/FAGL_FCV',
  },
  {
    q: {
      it: 'Come creo un nuovo client o ripristino i dati?',
      en: 'How do I create a new client or reset data?',
    },
    a: {
      it: 'Con Nuova istanza nella pagina di accesso: numero client, società e dati simulati, importati o vuoti. Nella versione portable i dati sono file JSON nella cartella data.',
      en: 'With New instance on the logon screen: client number, company and simulated, imported or empty data. In the portable edition the data are JSON files in the data folder.',
    },
    tx: null,
    href: '#/learn/about',
  },
  {
    q: {
      it: 'Come uso il tema SAP GUI classico?',
      en: 'How do I use the classic SAP GUI theme?',
    },
    a: {
      it: 'Menu utente → tema SAP GUI classico: My Home diventa l\'albero Easy Access con il campo comandi, dove puoi digitare per esempio /nFB50.',
      en: 'User menu → theme Classic SAP GUI: My Home becomes the Easy Access tree with the command field, where you can type /nFB50 for instance.',
    },
    tx: null,
    href: '#/home',
  },
  {
    q: { it: 'Cos\'è il giornale universale?', en: 'What is the universal journal?' },
    a: {
      it: 'La tabella ACDOCA: una riga per ogni registrazione con tutti gli attributi FI, CO, cespiti, materiale e mercato.',
      en: 'Table ACDOCA: one line per posting with all FI, CO, asset, material and market attributes.',
    },
    tx: null,
    href: '#/learn/fi-gl',
  },
  {
    q: { it: 'Cosa succede all\'uscita merci?', en: 'What happens at goods issue?' },
    a: {
      it: 'Il movimento 601 riduce lo stock e registra il costo del venduto (Dare 50000000, Avere magazzino) con cliente e materiale, per la margin analysis.',
      en: 'Movement 601 reduces stock and posts the cost of goods sold (debit 50000000, credit inventory) with customer and material for margin analysis.',
    },
    tx: 'VL02N',
    href: '#/tx/VL02N',
  },
  {
    q: {
      it: 'Prenotazione e impegno nel settore pubblico',
      en: 'Earmark and commitment in public sector',
    },
    a: {
      it: 'La prenotazione (FMX1) riserva il budget, l\'impegno (FMZ1) è l\'obbligo giuridico e può consumarla; la fattura trasforma l\'impegno in consuntivo.',
      en: 'The earmark (FMX1) reserves budget, the commitment (FMZ1) is the legal obligation and can consume it; the invoice turns it into actuals.',
    },
    tx: 'FMZ1',
    href: '#/tx/FMZ1',
  },
];
