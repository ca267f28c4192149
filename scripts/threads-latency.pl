#!/usr/bin/perl
# Measures how an engine answers on several threads (a benchmark, not a test):
# for each number of threads, the nodes "go nodes 1000" reports (median), the
# latest answer to "go movetime 200" with Move Overhead 50, and the time from
# "stop" to "bestmove" in an analysis (median and 99th percentile).
#
# Usage: perl scripts/threads-latency.pl ENGINE [TRIES [THREADS...]]
#   e.g. perl scripts/threads-latency.pl build/vell-w64 50 1 2 4 8
use strict;
use warnings;
use IPC::Open2;
use IO::Select;
use Time::HiRes qw(time sleep);

my ($engine, $tries, @threads) = @ARGV;
die "usage: $0 ENGINE [TRIES [THREADS...]]\n" unless $engine;
$tries ||= 50;
@threads = (1, 2, 4, 8) unless @threads;

my ($out, $in);
my $pid = open2($out, $in, $engine);
$in->autoflush(1);
my $select = IO::Select->new($out);
my $pending = '';

# The next line from the engine, or undef after timeout seconds.
sub nextLine {
  my ($timeout) = @_;
  my $end = time + $timeout;
  while (1) {
    if ($pending =~ s/^([^\n]*)\n//) { return $1; }
    my $left = $end - time;
    return undef if $left <= 0;
    next unless $select->can_read($left);
    my $got = sysread($out, my $chunk, 65536);
    die "the engine ended\n" unless $got;
    $pending .= $chunk;
  }
}

# Reads until a line starts with prefix; the lines read, that one last.
sub readUntil {
  my ($prefix) = @_;
  my @lines;
  while (defined(my $line = nextLine(60))) {
    push @lines, $line;
    return @lines if index($line, $prefix) == 0;
  }
  die "no '$prefix' from the engine\n";
}

sub sync { print $in "isready\n"; readUntil('readyok'); }

sub percentile {
  my ($p, @values) = @_;
  my @sorted = sort { $a <=> $b } @values;
  my $index = int($p * (@sorted - 1) + 0.5);
  return $sorted[$index];
}

my $kiwipete = 'position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1';
printf "%-8s %14s %14s %12s %12s\n", 'threads', 'nodes 1000', 'movetime 200', 'stop median', 'stop p99';
for my $t (@threads) {
  print $in "setoption name Threads value $t\nsetoption name Move Overhead value 50\n";
  sync();
  my (@nodes, @answers, @latencies);
  for my $try (1 .. $tries) {
    print $in "setoption name Clear Hash\n$kiwipete\n";
    sync();
    print $in "go nodes 1000\n";
    my @lines = readUntil('bestmove ');
    my ($reported) = grep { / nodes \d+/ } reverse @lines;
    push @nodes, ($reported =~ / nodes (\d+)/)[0];

    print $in "position startpos\n";
    sync();
    my $start = time;
    print $in "go movetime 200\n";
    readUntil('bestmove ');
    push @answers, (time - $start) * 1000;

    print $in "go infinite\n";
    readUntil('info depth ');
    sleep(0.05 + rand(0.1));
    my $stop = time;
    print $in "stop\n";
    readUntil('bestmove ');
    push @latencies, (time - $stop) * 1000;
  }
  my @sortedAnswers = sort { $a <=> $b } @answers;
  printf "%-8d %14d %14.1f %12.2f %12.2f\n", $t, percentile(0.5, @nodes), $sortedAnswers[-1],
    percentile(0.5, @latencies), percentile(0.99, @latencies);
}
print $in "quit\n";
waitpid($pid, 0);
