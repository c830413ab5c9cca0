# Prints "name file" for each function a C++ source defines at file scope: in this project's layout
# a definition at namespace scope starts in column 0 (namespaces indent nothing), with the function's
# name before its first "(" and a "{" before any ";". Member definitions ("Class::name(") and
# declarations are left out; raw strings are passed over.
function emit(name) { if (name != "" && !(name in seen)) { seen[name] = 1; print name, FILENAME } }
FNR == 1 { delete seen; pending = ""; inraw = 0 }
inraw { if ($0 ~ /\)[A-Za-z_]*"/) inraw = 0; next }
/R"[A-Za-z_]*\(/ && $0 !~ /\)[A-Za-z_]*"/ { inraw = 1 }
pending != "" {
    # a header over several lines: a definition when "{" comes before ";"
    if ($0 ~ /^[^;]*\{/) emit(pending)
    if ($0 ~ /[;{]/) pending = ""
    next
}
/^[A-Za-z_~]/ {
    line = $0
    sub(/\/\/.*/, "", line)
    if (line ~ /^(TEST|TEST_F|TEST_P|INSTANTIATE_TEST_SUITE_P|BENCHMARK|namespace|using|return|if|for|while|switch|Q_[A-Z_]+|QTEST_[A-Z_]+|extern|template|static_assert|public|private|protected|case|default|struct|class|union|enum|typedef)([^A-Za-z0-9_]|$)/) next
    # a constant or variable ("type name = f(...)", "type name{...}") is no function
    if (line ~ /^[^(]*[=\{]/) next
    if (match(line, /[A-Za-z_~][A-Za-z_0-9]*[ \t]*\(/)) {
        head = substr(line, 1, RSTART - 1)
        n = substr(line, RSTART, RLENGTH); sub(/[ \t]*\($/, "", n)
        if (head ~ /::[ \t]*$/ || head ~ /^[ \t]*$/ || n == "operator") next
        if (line ~ /\)[^;]*\{/ || (line ~ /\{[ \t]*$/ && line !~ /;/)) { emit(n); next }
        if (line !~ /;/) pending = n
    }
}
