// The rows of the transaction catalog whose handlers are in this module, in the order the catalog
// lists them (registry/transactions.cpp joins them). A row is the code, its catalog module, kind,
// titles and field list, its handler by kind and the variant the handler is told.
#include "fi/transactions.h"

#include "fi/balances.h"
#include "fi/bank_statement.h"
#include "fi/consolidation.h"
#include "fi/currency_valuation.h"
#include "fi/dunning.h"
#include "fi/gl_documents.h"
#include "fi/invoices.h"
#include "fi/line_items.h"
#include "fi/master_data.h"
#include "fi/partner_change.h"
#include "fi/payment_run.h"
#include "fi/payments.h"
#include "fi/periods.h"
#include "fi/reversals.h"
#include "fi/statements.h"

namespace {

// The handler's slot depends on the kind: rows of kind "report" put nullptr in the first slot and
// their read-only handler in the second, the others fill the first. The last value is the variant,
// and a row that omits it gets the default of TxDef. Handlers are shared through it: tx_fb50
// serves FB50 and, with "L", FB50L; tx_fb60 and tx_f_53 serve both payables and receivables with
// "AP" and "AR"; tx_fbl3n takes "GL", "AP" or "AR". A row of these pairs with the wrong variant
// still compiles but runs as its counterpart.
constexpr TxDef kFiLedgerRows[] = {
    {"FS00", "FI-GL", "master", "Crea conto Co.Ge.", "Create G/L account",
     "id:text!|text:text!|typ:gltyp!|cat:text|recon:recon|oim:bool|def_cc:cc|ci:ci", tx_fs00},
    {"FB50", "FI-GL", "post", "Registra scrittura Co.Ge.", "Post G/L account document",
     "company:co|pdate:date|ddate:date|ref:text|text:text|curr:curr|lines:lines(gl:gl!,dc:dc,amt:"
     "num!,cc:cc,order:ord,text:text)",
     tx_fb50},
    {"FB50L", "FI-GL", "post", "Registra in ledger specifico", "Post to ledger group",
     "company:co|ledger:ledger!|pdate:date|text:text|lines:lines(gl:gl!,dc:dc,amt:num!,cc:cc,text:"
     "text)",
     tx_fb50, nullptr, "L"},
    {"FBS1", "FI-CLOSE", "post", "Registra rateo/risconto (storno automatico)",
     "Enter accrual/deferral",
     "company:co|pdate:date|rev_date:date!|text:text|lines:lines(gl:gl!,dc:dc,amt:num!,cc:cc,text:"
     "text)",
     tx_fbs1},
    {"F.81", "FI-CLOSE", "action", "Storna ratei e risconti", "Reverse accruals/deferrals",
     "key_date:date", tx_f_81},
    {"FB08", "FI-GL", "post", "Storna documento", "Reverse document",
     "company:co|doc:je!|year:num|pdate:date", tx_fb08},
    {"FB03", "FI-GL", "report", "Visualizza documento contabile", "Display journal entry",
     "company:co|doc:je!|year:num", nullptr, tx_fb03},
    {"FBL3N", "FI-GL", "report", "Partite conti Co.Ge.", "G/L account line items",
     "company:co|key:gl|status:status|key_date:date", nullptr, tx_fbl3n, "GL"},
    {"FAGLB03", "FI-GL", "report", "Bilancio di verifica", "Trial balance",
     "company:co|year:num|period:num|ledger:ledger", nullptr, tx_faglb03},
    {"F.01", "FI-GL", "report", "Bilancio e conto economico", "Financial statements",
     "company:co|year:num|period:num|ledger:ledger", nullptr, tx_f_01},
    {"BP", "FI-AP", "master", "Crea Business Partner", "Create business partner",
     "name:text!|cust:bool|supp:bool|country:country|city:text|street:text|vat:text|email:text|"
     "iban:text|terms:num|credit_limit:num|discount:num",
     tx_bp},
    {"BPCH", "FI-AP", "master", "Modifica Business Partner", "Change business partner",
     "id:bp!|name:text|city:text|terms:num|credit_limit:num|discount:num|blocked:bool|pay_block:"
     "bool|add_cust:bool|add_supp:bool",
     tx_bpch},
    {"FB60", "FI-AP", "post", "Registra fattura fornitore", "Enter supplier invoice",
     "company:co|bp:supp!|ddate:date|pdate:date|ref:text|text:text|gross:num|tax:taxin|curr:curr|"
     "pay_block:bool|commit:commit|lines:lines(gl:gl!,amt:num!,cc:cc,order:ord,text:text)",
     tx_fb60, nullptr, "AP"},
    {"F-53", "FI-AP", "post", "Pagamento in uscita manuale", "Post outgoing payment",
     "company:co|bp:supp!|pdate:date|bank:bankgl|amount:num|docs:text|text:text", tx_f_53, nullptr,
     "AP"},
    {"F110", "FI-AP", "action", "Programma pagamenti automatici", "Automatic payment run",
     "company:co|run_date:date|run_id:text|next_run:date|bp:supp|execute:bool", tx_f110},
    {"FBL1N", "FI-AP", "report", "Partite fornitori", "Supplier line items",
     "company:co|key:supp|status:status|key_date:date", nullptr, tx_fbl3n, "AP"},
    {"FB70", "FI-AR", "post", "Registra fattura cliente", "Enter customer invoice",
     "company:co|bp:cust!|ddate:date|pdate:date|ref:text|text:text|gross:num|tax:taxout|curr:curr|"
     "lines:lines(gl:revgl!,amt:num!,material:mat,text:text)",
     tx_fb60, nullptr, "AR"},
    {"F-28", "FI-AR", "post", "Incasso cliente", "Post incoming payment",
     "company:co|bp:cust!|pdate:date|bank:bankgl|amount:num|docs:text|text:text", tx_f_53, nullptr,
     "AR"},
    {"F150", "FI-AR", "action", "Solleciti", "Dunning run", "company:co|run_date:date", tx_f150},
    {"FBL5N", "FI-AR", "report", "Partite clienti", "Customer line items",
     "company:co|key:cust|status:status|key_date:date", nullptr, tx_fbl3n, "AR"},
    {"UKM_BP", "FI-AR", "report", "Esposizione creditizia", "Credit exposure", "", nullptr,
     tx_ukm_bp},
    {"FF67", "FI-BL", "post", "Estratto conto manuale", "Manual bank statement",
     "company:co|date:date|lines:lines(amt:num!,ref:text,text:text)", tx_ff67},
};

// Rows are split by their place in the catalog and not by module: FBS1 and F.81 carry FI-CLOSE
// too, yet stand in the ledger table above. Moving a row between the tables therefore changes
// where the catalog lists it. A field list is one string in which a bar separates the fields and a
// colon parts name from type; a list of lines holds its own columns in parentheses, separated by
// commas. Adjacent literals are joined without a gap, so "amt:" followed by "num!" reads as
// amt:num!, and a space added at such a break would end up inside the list.
constexpr TxDef kFiClosingRows[] = {
    {"OB52", "FI-CLOSE", "master", "Apri/chiudi periodi contabili", "Open/close posting periods",
     "company:co!|from:num|to:num", tx_ob52},
    {"FAGL_FCV", "FI-CLOSE", "action", "Valutazione in valuta estera", "Foreign currency valuation",
     "company:co|key_date:date|post:bool", tx_fagl_fcv},
    {"FAGLGVTR", "FI-CLOSE", "report", "Riporto saldi", "Balance carryforward",
     "company:co|year:num|ledger:ledger", nullptr, tx_faglgvtr},
};

// A table of one row, kept as an array so that it is returned in the same way as the other two.
// The row has no company field, unlike the closing rows above, and takes a year and a group
// currency instead. Its nullptr has to stay: without it the report handler would land in the slot
// of the handlers that write.
constexpr TxDef kFiGroupRows[] = {
    {"CXE", "GR", "report", "Consolidato di gruppo", "Group consolidation",
     "year:num|group_curr:curr", nullptr, tx_cxe},
};

}  // namespace

// The arrays have internal linkage, so other files reach the rows through these three functions
// alone. Being constexpr, the rows are initialised before any dynamic initialisation and live as
// long as the program, so a table may refer to them from a static initialiser or keep doing so
// afterwards.
TxTable fi_ledger_transactions() { return kFiLedgerRows; }
TxTable fi_closing_transactions() { return kFiClosingRows; }
TxTable fi_group_transactions() { return kFiGroupRows; }
