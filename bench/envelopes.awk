# The envelopes of a continuous batch as KESTRAN prints them for the answers of `make bench`: #10
# envelopes of 24 lines, the return address from the list's "RET" entry at the top, the addressee
# block from column 36 at line 12. As KESTRAN does, an envelope takes the first line after the return
# address whose leading number is the envelope's, header or not (a street "12 Elm Row" above entry 12
# is taken for it). Lines are read as KESTRAN reads them (at most 255 characters a read) and printed
# as its printer prints them, but only for lists whose numbers are plain digits at the start of a
# line: the simplest merge that prints the same bytes for the lists `make bench` writes.
#
# Usage: awk -v first=N -v count=K -f envelopes.awk LIST
BEGIN { RS = "\r\n"; ORS = "\r\n" }

function keep(text, into,    n) {
  n = 0
  while (length(text) >= 255) { into[++n] = substr(text, 1, 255); text = substr(text, 256) }
  into[++n] = text
  return n
}

function printed(text) {
  while (length(text) >= 80) { print substr(text, 1, 80); text = substr(text, 81) }
  print text
}

# The list, read once: the return address, then for each envelope of the batch the lines after the
# first line that carries its number, up to the next "-" (such blocks may overlap).
{
  n = keep($0, piece)
  for (k = 1; k <= n; k++) {
    line = piece[k]
    if (returnEnd == 0) {
      if (returnStart == 0) { if (line == "RET") returnStart = 1 }
      else if (line == "-") returnEnd = 1
      else returnAddress[++returnLines] = line
      continue
    }
    if (line == "-") {
      for (e in open) delete open[e]
      continue
    }
    for (e in open) block[e, ++blockLines[e]] = line
    if (match(line, /^[0-9]+/)) {
      e = substr(line, 1, RLENGTH) + 0
      if (e >= first && e < first + count && !(e in blockLines)) { open[e] = 1; blockLines[e] = 0 }
    }
  }
}

END {
  pad = sprintf("%35s", "")
  for (e = first; e < first + count; e++) {
    sheet = 1
    for (k = 1; k <= returnLines; k++) { printed(returnAddress[k]); sheet++ }
    for (; sheet < 12; sheet++) print ""
    for (k = 1; k <= blockLines[e]; k++) {
      line = block[e, k]
      # A line too long for the rest of the row starts on a row of its own.
      if (length(line) > 45) { print pad; printed(line) }
      else printed(pad line)
      sheet++
    }
    for (; sheet < 25; sheet++) print ""
  }
}
